// What differs between the platforms the stand-in host runs on.
#include "cp1251.h"
#include "standin.h"

namespace standin {

std::string native_path(std::string_view host_path) {
#if defined(_WIN32)
    return std::string(host_path);
#else
    // The module builds its paths the Windows way, in Windows-1251.
    std::string path = cp1251::to_utf8(host_path);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
#endif
}

}  // namespace standin
