// What the tests need from the platform they run on: the environment, child processes, loading a
// module, and the line ends of text files. Header only, so that any test target can include it.
#ifndef QIV_TESTS_SUPPORT_PORTABLE_H
#define QIV_TESTS_SUPPORT_PORTABLE_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
#  include <fcntl.h>
#  include <sys/wait.h>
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

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// Removes a folder and everything in it, also below the 260-character limit of Windows paths.
inline void remove_tree(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
#if defined(_WIN32)
    if (error) std::filesystem::remove_all(L"\\\\?\\" + std::filesystem::absolute(folder).wstring(), error);
#endif
}

struct Outcome {
    int status = -1;  // exit status, or -1 when the program did not exit normally or did not start
    std::string out;  // standard output, unless it went to a file of the caller's
    std::string err;
};

struct RunOptions {
    std::string directory;    // working folder of the program; empty: this process's
    std::string stdout_path;  // standard output to this existing file or device instead of capturing it
    // The program writes its standard streams in text mode: take the platform's CR LF as LF.
    bool text_streams = true;
};

// A number unique to this process, for names of scratch folders.
inline unsigned long process_id() {
#if defined(_WIN32)
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

namespace detail {

inline std::filesystem::path capture_file(const char* which) {
    static int serial = 0;
    return std::filesystem::temp_directory_path() /
           ("qiv_capture_" + std::to_string(process_id()) + "_" + std::to_string(++serial) + which);
}

#if defined(_WIN32)
// One argument as the C runtime of the child splits the command line again.
inline std::wstring quoted_argument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t ch : arg) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(ch == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += ch;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

inline HANDLE inheritable_file(const std::filesystem::path& path, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline int run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options,
               const std::filesystem::path& out, const std::filesystem::path& err) {
    std::wstring command = quoted_argument(wide(program));
    for (const std::string& arg : args) command += L" " + quoted_argument(wide(arg));
    HANDLE out_handle = inheritable_file(out, options.stdout_path.empty() ? CREATE_ALWAYS : OPEN_EXISTING);
    HANDLE err_handle = inheritable_file(err, CREATE_ALWAYS);
    HANDLE in_handle = inheritable_file("NUL", OPEN_EXISTING);
    int status = -1;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_handle;
    startup.hStdOutput = out_handle;
    startup.hStdError = err_handle;
    PROCESS_INFORMATION process{};
    const std::wstring directory = wide(options.directory);
    if (out_handle != INVALID_HANDLE_VALUE && err_handle != INVALID_HANDLE_VALUE &&
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE h : {out_handle, err_handle, in_handle})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return status;
}
#else
inline int run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options,
               const std::filesystem::path& out, const std::filesystem::path& err) {
    int out_fd = options.stdout_path.empty() ? open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                             : open(out.c_str(), O_WRONLY);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || err_fd < 0) {
        if (out_fd >= 0) close(out_fd);
        if (err_fd >= 0) close(err_fd);
        return -1;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        int null_fd = open("/dev/null", O_RDONLY);
        if (null_fd >= 0) dup2(null_fd, 0);
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out_fd);
    close(err_fd);
    int wstatus = 0;
    if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) return -1;
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}
#endif

}  // namespace detail

// Runs program with args (no shell: each argument arrives as it is) and waits for it.
inline Outcome run_program(const std::string& program, const std::vector<std::string>& args,
                           const RunOptions& options = {}) {
    const bool capture_out = options.stdout_path.empty();
    const std::filesystem::path out = capture_out ? detail::capture_file(".out") : std::filesystem::path(options.stdout_path);
    const std::filesystem::path err = detail::capture_file(".err");
    Outcome r;
    r.status = detail::run(program, args, options, out, err);
    std::error_code ignored;
    if (capture_out) {
        r.out = read_bytes(out);
        std::filesystem::remove(out, ignored);
    }
    r.err = read_bytes(err);
    std::filesystem::remove(err, ignored);
    if (options.text_streams) {
        r.out = as_text(r.out);
        r.err = as_text(r.err);
    }
    return r;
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
