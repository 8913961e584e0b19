/*
 * Gives the rest of the program one interface to Windows and POSIX for arguments, files,
 * environment variables, signals and loadable modules. Text crosses it as UTF-8 in std::string; on
 * Windows it is converted to and from wide characters around the system calls, with file_path and
 * utf8 doing the two directions. On an interrupt the handlers installed here remove the
 * temporaries still live and then let the process end as it would have.
 */
#include "platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#  include <shellapi.h>
#  include <fcntl.h>
#  include <io.h>
#else
#  include <dlfcn.h>
#  include <signal.h>
#  include <unistd.h>
#endif

#include <vector>

#include "whole_file.h"

#if defined(_WIN32)
namespace {

// The length of -1 makes the size include the terminating null: "ab" gives 3, and the string is
// made 2 long. A size of 0 is a failed conversion and 1 an empty text; both return an empty
// string. The second call writes its null onto the string's own terminator.
std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace
#endif

// On Windows argv is replaced by pointers into storage, which must therefore outlive every use of
// argv and stay unmodified. Elsewhere the arguments are left as they came.
void use_utf8_command_line(int& argc, char**& argv, CommandLine& storage) {
#if defined(_WIN32)
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // The arguments passed to main stay in use when the wide ones cannot be had.
    if (wide == nullptr) return;
    storage.texts.clear();
    for (int n = 0; n < count; ++n) storage.texts.push_back(utf8(wide[n]));
    LocalFree(wide);
    storage.argv.clear();
    // Pointers are taken only after all texts are stored: a growing vector moves its strings, and
    // a short string's characters move with it.
    for (std::string& text : storage.texts) storage.argv.push_back(text.data());
    storage.argv.push_back(nullptr);
    argc = count;
    argv = storage.argv.data();
#else
    (void)argc, (void)argv, (void)storage;
#endif
}

void use_utf8_terminal() {
#if defined(_WIN32)
    SetConsoleOutputCP(CP_UTF8);
#endif
}

// The char8_t type tells the path constructor that the bytes are UTF-8. From plain char, Windows
// would read them in the ANSI code page.
std::filesystem::path file_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::FILE* open_file(const std::string& utf8, const char* mode) {
#if defined(_WIN32)
    const std::wstring wide_mode(mode, mode + std::strlen(mode));
    return _wfopen(file_path(utf8).c_str(), wide_mode.c_str());
#else
    return std::fopen(utf8.c_str(), mode);
#endif
}

int open_error(const std::string& utf8, int error) {
#if defined(_WIN32)
    std::error_code ignored;
    // Windows reports a folder opened as a file as EACCES; changing it to EISDIR gives the message
    // the real reason.
    if (error == EACCES && std::filesystem::is_directory(file_path(utf8), ignored)) return EISDIR;
#else
    (void)utf8;
#endif
    return error;
}

// Replaces an existing value. An empty value removes the variable on Windows but leaves it set and
// empty on POSIX.
bool set_environment(const char* name, const std::string& value) {
#if defined(_WIN32)
    // Wide, so that a path outside the ANSI code page reaches the module's lookup whole.
    const std::wstring wide_name = file_path(name).wstring();
    const std::wstring wide_value = file_path(value).wstring();
    return _wputenv_s(wide_name.c_str(), wide_value.c_str()) == 0;
#else
    return setenv(name, value.c_str(), 1) == 0;
#endif
}

// Leaves a variable that is already set alone, so the user's own setting wins; true then means
// only that some value is in place.
bool set_environment_default(const char* name, const std::string& value) {
    std::string current;
    return environment_text(name, current) || set_environment(name, value);
}

namespace {

#if defined(_WIN32)
BOOL WINAPI remove_on_console_event(DWORD) {
    files::remove_live_temporaries();
    return FALSE;  // the default handler ends the process
}
#else
// Ending through the same signal, and not through an exit, lets the parent process see what
// stopped this one. The signal is blocked while its handler runs, so the raise takes effect on
// return.
extern "C" void remove_and_end(int signal_number) {
    files::remove_live_temporaries();
    // SA_RESETHAND restored the default action, which ends the process once this handler returns.
    raise(signal_number);
}
#endif

}  // namespace

void remove_temporaries_on_signals() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(remove_on_console_event, TRUE);
#else
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction current {};
        // A signal the parent set to be ignored stays ignored. Under nohup, for example, SIGHUP is
        // ignored, and a handler here would end the run at hangup after all.
        if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = remove_and_end;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signal_number, &action, nullptr);
    }
#endif
}

bool standard_input_is_terminal() {
#if defined(_WIN32)
    return _isatty(0) != 0;
#else
    return isatty(0) != 0;
#endif
}

std::string own_folder() {
#if defined(_WIN32)
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // When the buffer is too small the call returns the buffer's full size, so the second test
    // rejects a truncated path.
    const std::string full = length > 0 && length < path.size() ? utf8(path.data()) : std::string();
    const char* separators = "\\/";
#else
    std::string full;
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    // Readlink adds no terminating null, so the length has to bound the copy; on failure it is -1
    // and full stays empty.
    if (length > 0) full.assign(buffer.data(), static_cast<std::size_t>(length));
    const char* separators = "/";
#endif
    const std::size_t slash = full.find_last_of(separators);
    // /opt/tools/qivk gives /opt/tools. If the path could not be read there is no separator, and
    // the current folder stands in.
    return slash == std::string::npos ? std::string(".") : full.substr(0, slash);
}

#if defined(_WIN32)
std::string module_file_name(const std::string& base_name) { return base_name + ".dll"; }

void* load_module(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryW(file_path(path).c_str());
    if (module == nullptr) error = "cannot load the module " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(module);
}
void* module_symbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void unload_module(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
#else
std::string module_file_name(const std::string& base_name) { return base_name + ".so"; }

void* load_module(const std::string& path, std::string& error) {
    // RTLD_NOW resolves the module's functions at load, so a missing one fails here with a message
    // and not at its first call. RTLD_LOCAL keeps the module's symbols from satisfying those of
    // libraries loaded later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // Read once into a variable, because dlerror clears the message as it returns it.
        const char* why = dlerror();
        error = "cannot load the module " + path + ": " + (why != nullptr ? why : "unknown error");
    }
    return module;
}
void* module_symbol(void* module, const char* name) { return dlsym(module, name); }
void unload_module(void* module) { dlclose(module); }
#endif

// Returns false only for a variable that is not set, and then leaves value as it was.
bool environment_text(const char* name, std::string& value) {
#if defined(_WIN32)
    const wchar_t* found = _wgetenv(file_path(name).c_str());
    if (found == nullptr) return false;
    value = utf8(found);
#else
    const char* found = std::getenv(name);
    if (found == nullptr) return false;
    value = found;
#endif
    return true;
}

// The mode belongs to the stream, so whatever is printed to stdout afterwards keeps its bare LF as
// well.
void use_binary_standard_output() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}
