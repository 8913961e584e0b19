// What differs between the platforms the stand-in host runs on.
#include <cstdlib>

#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#endif

#include "host_state.h"
#include "standin.h"

namespace standin {

bool environment_variable(const char* name, std::string& value) {
#if defined(_WIN32)
    // The process environment itself, in UTF-16: the C runtime's copy is in the ANSI code page and
    // cannot hold an empty value.
    auto wide = [](const char* text) {
        std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0)), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), static_cast<int>(out.size()));
        return out;
    };
    const std::wstring wide_name = wide(name);
    SetLastError(0);
    DWORD size = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (size == 0) {
        value.clear();
        return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    }
    std::wstring text(size, L'\0');
    DWORD length = GetEnvironmentVariableW(wide_name.c_str(), text.data(), size);
    if (length >= size) return false;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    value.assign(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(length), value.data(), bytes, nullptr, nullptr);
    return true;
#else
    const char* raw = std::getenv(name);
    if (raw == nullptr) return false;
    value = raw;
    return true;
#endif
}

}  // namespace standin
