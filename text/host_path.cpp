#include "host_path.h"

#include "cp1251.h"

namespace host_path {

std::string to_native(std::string_view windows_path) {
#if defined(_WIN32)
    return std::string(windows_path);
#else
    std::string path = cp1251::to_utf8(windows_path);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
#endif
}

}  // namespace host_path
