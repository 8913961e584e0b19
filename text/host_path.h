// Paths as the module names them, the Windows way: Windows-1251 text with backslashes. Whatever
// opens or looks up such a path (the module's file mode, the stand-in host) goes through here,
// so that a file the host finds is a file the module can open.
#ifndef QIV_TEXT_HOST_PATH_H
#define QIV_TEXT_HOST_PATH_H

#include <string>
#include <string_view>

namespace host_path {

// The platform's own spelling: unchanged on Windows (its narrow file functions take the ANSI
// code page); elsewhere UTF-8, each backslash taken as the separator.
std::string to_native(std::string_view windows_path);

}  // namespace host_path

#endif
