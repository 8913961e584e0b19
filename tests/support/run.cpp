/*
 * Runs a program with its output streams sent to files, waits for it under a time limit and
 * reports how it ended. run_program chooses the files, the platform's own run starts the child and
 * fills an Ended, and run_program then reads the captured text back and deletes the files it had
 * made. Because the streams go to files and not to pipes, the parent has nothing to drain while it
 * waits, and a child that writes much cannot block on a full pipe. The child must be gone before
 * the files are read, so both versions of run wait for its end even after stopping it.
 */
#include "run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <system_error>
#include <thread>

#include "files.h"
#include "portable.h"

#if !defined(_WIN32)
#  include <fcntl.h>
#  include <signal.h>
#  include <sys/wait.h>
#  include <unistd.h>
#endif

namespace support {

namespace {

namespace fs = std::filesystem;

// The defaults describe a program that never started, so run returns a fresh Ended whenever it
// gives up early. After a timeout status and signal keep these defaults.
struct Ended {
    int status = -1;
    int signal = 0;
    bool timed_out = false;
};

// Only makes a name; run creates the file. The process id separates processes and the atomic
// serial separates calls: in process 512 the first two calls could give qiv_capture_512_1.out and
// qiv_capture_512_2.err.
fs::path capture_file(const char* which) {
    static std::atomic<unsigned> serial{0};
    return fs::temp_directory_path() /
           ("qiv_capture_" + std::to_string(portable::process_id()) + "_" + std::to_string(++serial) + which);
}

#if defined(_WIN32)
// One argument as the C runtime of the child splits the command line again.
std::wstring quoted_argument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t ch : arg) {
        if (ch == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote. One backslash and a quote therefore
        // become 2 * 1 + 1 = 3 backslashes and the quote, while backslashes before another
        // character are written as they were.
        out.append(ch == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += ch;
    }
    // The closing quote comes next, so trailing backslashes are doubled; a single one would
    // otherwise escape that quote and run this argument into the following one.
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

HANDLE inheritable_file(const fs::path& path, DWORD disposition) {
    // The TRUE makes the handle inheritable, which CreateProcessW needs to pass it to the child as
    // a standard stream.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

Ended run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options,
          const fs::path& out, const fs::path& err) {
    std::wstring command = quoted_argument(portable::wide(program));
    for (const std::string& arg : args) command += L" " + quoted_argument(portable::wide(arg));
    HANDLE out_handle = inheritable_file(out, options.stdout_path.empty() ? CREATE_ALWAYS : OPEN_EXISTING);
    HANDLE err_handle = inheritable_file(err, CREATE_ALWAYS);
    HANDLE in_handle = inheritable_file("NUL", OPEN_EXISTING);
    Ended ended;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_handle;
    startup.hStdOutput = out_handle;
    startup.hStdError = err_handle;
    PROCESS_INFORMATION process{};
    const std::wstring directory = portable::wide(options.directory);
    if (out_handle != INVALID_HANDLE_VALUE && err_handle != INVALID_HANDLE_VALUE &&
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       directory.empty() ? nullptr : directory.c_str(), &startup, &process)) {
        const DWORD limit = static_cast<DWORD>(options.time_limit_seconds) * 1000;
        if (WaitForSingleObject(process.hProcess, limit) == WAIT_TIMEOUT) {
            TerminateProcess(process.hProcess, 1);
            // TerminateProcess only requests the end. Waiting here makes sure the child is gone
            // before its capture files are read and removed.
            WaitForSingleObject(process.hProcess, INFINITE);
            ended.timed_out = true;
        }
        DWORD code = 0;
        // After a timeout the exit code is the 1 given to TerminateProcess, not the program's own,
        // so status stays -1.
        if (!ended.timed_out && GetExitCodeProcess(process.hProcess, &code)) ended.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE h : {out_handle, err_handle, in_handle})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return ended;
}
#else
Ended run(const std::string& program, const std::vector<std::string>& args, const RunOptions& options,
          const fs::path& out, const fs::path& err) {
    Ended ended;
    int out_fd = options.stdout_path.empty() ? open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                             : open(options.stdout_path.c_str(), O_WRONLY);
    int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || err_fd < 0) {
        if (out_fd >= 0) close(out_fd);
        if (err_fd >= 0) close(err_fd);
        return ended;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer. The other pointers borrow from
    // program and args, which outlive the call.
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        int null_fd = open("/dev/null", O_RDONLY);
        if (null_fd >= 0) dup2(null_fd, 0);
        // The folder changes before execv, so a relative program path is looked up from
        // options.directory. _exit leaves the child without running the parent's exit handlers or
        // flushing its copied stdio buffers.
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out_fd);
    close(err_fd);
    if (pid < 0) return ended;
    int wstatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.time_limit_seconds);
    pid_t waited = 0;
    // The pause doubles from 100 microseconds up to 5000 (100, 200, 400 and so on to 3200, then
    // 5000), so a short program is noticed quickly and a long one costs few wakeups.
    auto pause = std::chrono::microseconds(100);
    while ((waited = waitpid(pid, &wstatus, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ended.timed_out = true;
            // TERM first, so that a program under valgrind ends through valgrind, which then shows
            // its report; KILL for one that ignores TERM.
            kill(pid, SIGTERM);
            // Up to 200 checks 10 ms apart give the program about two seconds to end after TERM.
            for (int n = 0; n < 200 && (waited = waitpid(pid, &wstatus, WNOHANG)) == 0; ++n)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waited == 0) {
                kill(pid, SIGKILL);
                // KILL cannot be ignored, so this wait may block; it also reaps the child.
                waited = waitpid(pid, &wstatus, 0);
            }
            break;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(2 * pause, std::chrono::microseconds(5000));
    }
    if (waited != pid) return ended;
    // A program that handles TERM may still exit with a code of its own; the timed_out check keeps
    // that from passing as a normal result.
    if (WIFEXITED(wstatus) && !ended.timed_out) ended.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus) && !ended.timed_out) ended.signal = WTERMSIG(wstatus);
    return ended;
}
#endif

}  // namespace

Outcome run_program(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
    const bool capture_out = options.stdout_path.empty();
    const fs::path out = capture_out ? capture_file(".out") : fs::path(options.stdout_path);
    const fs::path err = capture_file(".err");
    const Ended ended = run(program, args, options, out, err);
    Outcome r;
    r.status = ended.status;
    r.signal = ended.signal;
    r.timed_out = ended.timed_out;
    std::error_code ignored;
    // A file named by stdout_path belongs to the caller: it is neither read nor removed, and r.out
    // stays empty.
    if (capture_out) {
        r.out = read_bytes(out);
        fs::remove(out, ignored);
    }
    r.err = read_bytes(err);
    fs::remove(err, ignored);
    if (options.text_streams) {
        r.out = portable::as_text(r.out);
        r.err = portable::as_text(r.err);
    }
    return r;
}

bool under_valgrind() {
    const char* preload = std::getenv("LD_PRELOAD");
    // Valgrind preloads its own vgpreload libraries into the program it runs through LD_PRELOAD,
    // so their name there gives it away.
    return preload != nullptr && std::string(preload).find("vgpreload") != std::string::npos;
}

}  // namespace support
