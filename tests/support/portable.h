// What the tests need from the platform they run on: the environment, loading a module, the line
// ends of text files and removing folders. Header only, so that any test target can include it.
#ifndef QIV_TESTS_SUPPORT_PORTABLE_H
#define QIV_TESTS_SUPPORT_PORTABLE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <unistd.h>
#endif

namespace portable {

#if defined(_WIN32)
inline constexpr bool TEXT_MODE_WRITES_CRLF = true;
// Windows has no device that refuses every write.
inline constexpr const char* FULL_DEVICE = nullptr;
#else
inline constexpr bool TEXT_MODE_WRITES_CRLF = false;
inline constexpr const char* FULL_DEVICE = "/dev/full";
#endif

#if defined(_WIN32)
inline std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}
#endif

// Sets a variable of this process, for itself and its children. An empty value stays set: the C
// runtime of Windows would remove the variable, so there the process environment takes it as well.
inline void set_env(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());
    SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

inline void unset_env(const char* name) {
#if defined(_WIN32)
    _putenv_s(name, "");
    SetEnvironmentVariableW(wide(name).c_str(), nullptr);
#else
    unsetenv(name);
#endif
}

// Text as a text-mode write puts it on disk here: LF becomes CR LF on Windows.
inline std::string as_written(const std::string& text) {
    if (!TEXT_MODE_WRITES_CRLF) return text;
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

// Bytes a text-mode writer produced, with the platform's CR LF turned back into LF.
inline std::string as_text(const std::string& bytes) {
    if (!TEXT_MODE_WRITES_CRLF) return bytes;
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t n = 0; n < bytes.size(); ++n)
        if (!(bytes[n] == '\r' && n + 1 < bytes.size() && bytes[n + 1] == '\n')) out += bytes[n];
    return out;
}

#if defined(_WIN32)
namespace detail {
// folder in the \\?\ form, which the file functions take past 260 characters (std::filesystem of
// MinGW does not). Read-only files go too, as they do on POSIX systems.
inline void remove_long_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = folder + L"\\" + name;
            const DWORD attributes = entry.dwFileAttributes;
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(child.c_str());
            else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) RemoveDirectoryW(child.c_str());  // a link, not its target
            else remove_long_tree(child);
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}
}  // namespace detail
#endif

// Removes a folder and everything in it, also below the 260-character limit of Windows paths.
inline void remove_tree(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
#if defined(_WIN32)
    if (error) detail::remove_long_tree(L"\\\\?\\" + std::filesystem::absolute(folder).make_preferred().wstring());
#endif
}

// A number unique to this process, for names of scratch folders.
inline unsigned long process_id() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// The platform's loader, as a host uses it.
#if defined(_WIN32)
inline void* load_module(const std::string& path) { return reinterpret_cast<void*>(LoadLibraryA(path.c_str())); }
inline void* module_symbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
inline bool unload_module(void* module) { return FreeLibrary(static_cast<HMODULE>(module)) != 0; }
inline std::string loader_error() { return "error " + std::to_string(GetLastError()); }
#else
inline void* load_module(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
inline void* module_symbol(void* module, const char* name) { return dlsym(module, name); }
inline bool unload_module(void* module) { return dlclose(module) == 0; }
inline std::string loader_error() {
    const char* why = dlerror();
    return why != nullptr ? why : "unknown error";
}
#endif

}  // namespace portable

#endif
