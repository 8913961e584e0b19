// Paths as the module names them, the Windows way: Windows-1251 text with backslashes. Whatever
// opens or looks up such a path (the module's file mode, the stand-in host) goes through here,
// so that a file the host finds is a file the module can open.
#ifndef QIV_TEXT_HOST_PATH_H
#define QIV_TEXT_HOST_PATH_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace host_path {

// The platform's own path: on Windows the same name in UTF-16, so that it opens whatever the
// system's ANSI code page; elsewhere UTF-8, each backslash taken as the separator.
std::filesystem::path to_native(std::string_view windows_path);

// fopen for a platform path, with the wide file functions on Windows.
std::FILE* open(const std::filesystem::path& path, const char* mode);

// The whole file as bytes; false when it cannot be opened or read to its end.
bool read_all(const std::filesystem::path& path, std::string& bytes);

// A platform path as UTF-8 text, for messages.
std::string utf8_text(const std::filesystem::path& path);

// The copy path (QIV_COPY_PATH) that names the process's standard output.
inline constexpr const char* STANDARD_OUTPUT = "-";

}  // namespace host_path

#endif
