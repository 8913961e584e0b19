// printf-style formatting into a text of the right size: the routed texts have no fixed bound.
#ifndef QIV_HOST_FORMAT_H
#define QIV_HOST_FORMAT_H

#include <cstdarg>
#include <string>

std::string vformat_text(const char* format, std::va_list args);
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
