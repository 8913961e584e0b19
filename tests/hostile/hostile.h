// Hostile input end to end: qivk run as a separate process with arguments of any length, a
// time limit, and everything it leaves behind (status, output, files) for the checks.
#ifndef QIV_TESTS_HOSTILE_H
#define QIV_TESTS_HOSTILE_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace hostile {

namespace fs = std::filesystem;

// The date line of every conversion here: 2023-11-14 22:13:20 UTC.
inline constexpr const char* EPOCH = "1700000000";

// The annotation of a line that leaves the Variaxis-630 (row 2) at A = C = 0, and of the CLSF
// record GOTO/x,y,z,0,0.6,0.8 on the same machine.
inline constexpr const char* NC_ZERO = "                  $$  0.00000000  -0.00000000  1.00000000 \n";
inline constexpr const char* CLSF_06_08 = " $$  36.86989827  0.00000000  180.00000307  |  -36.86989827  0.00000000  0.00000000\n";
inline constexpr const char* SEPARATOR = "$$ =====================================================================\n";
inline constexpr std::size_t PIECE = 127;  // characters of a line read at a time

inline std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes and the modification time of a file, to show that nothing touched it.
struct Snapshot {
    std::string bytes;
    struct timespec mtime {};
    bool operator==(const Snapshot& o) const {
        return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

inline Snapshot snapshot(const fs::path& path) {
    Snapshot s{read_bytes(path), {}};
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) s.mtime = st.st_mtim;
    return s;
}

// A fresh folder for each test, removed afterwards.
struct Scratch {
    fs::path path;
    Scratch() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path = fs::temp_directory_path() / ("qiv_hostile_" + name + "_" + std::to_string(std::random_device{}()));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path operator/(const std::string& name) const { return path / name; }
};

struct Outcome {
    int status = -1;       // exit status; -1 when killed by a signal or the time limit
    int signal = 0;        // the signal that ended it
    bool timed_out = false;
    std::string out;
    std::string err;
};

// The time one qivk run may take; the slowest case here (10 MB lines under valgrind) needs far
// less, so a run that takes longer hangs.
inline constexpr int TIME_LIMIT_SECONDS = 240;

// Runs qivk with args in cwd; standard input is empty, standard output goes to out_path when
// given (e.g. /dev/full), else it is captured.
inline Outcome run_qivk(const fs::path& cwd, const std::vector<std::string>& args, const std::string& out_path = "") {
    const fs::path out_file = cwd / ".qivk_stdout";
    const fs::path err_file = cwd / ".qivk_stderr";
    std::vector<std::string> argv_text = {QIVK_PATH};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out_target = out_path.empty() ? out_file.string() : out_path;
    pid_t pid = fork();
    if (pid == 0) {
        int in = open("/dev/null", O_RDONLY);
        int out = open(out_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Outcome r;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TIME_LIMIT_SECONDS);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            r.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status) && !r.timed_out) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    if (out_path.empty()) r.out = read_bytes(out_file);
    r.err = read_bytes(err_file);
    fs::remove(out_file);
    fs::remove(err_file);
    return r;
}

// What every run must be: finished by itself, not by a signal (a sanitizer's abort included),
// and without a sanitizer or valgrind report.
inline void expect_clean_end(const Outcome& r) {
    EXPECT_FALSE(r.timed_out) << "qivk hung";
    EXPECT_EQ(r.signal, 0) << "qivk died of a signal\n" << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
}

// A refusal: a message on standard error, a failing status.
inline void expect_refused(const Outcome& r) {
    expect_clean_end(r);
    EXPECT_NE(r.status, 0);
    EXPECT_GT(r.status, 0);
    EXPECT_FALSE(r.err.empty()) << "refused without a message";
}

// The pieces a line-reading converter makes of the bytes: through each '\n', or PIECE
// characters without one.
inline std::vector<std::string> pieces(const std::string& bytes) {
    std::vector<std::string> result;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = std::min(PIECE, bytes.size() - at);
        const void* end = std::memchr(bytes.data() + at, '\n', length);
        if (end != nullptr) length = static_cast<std::size_t>(static_cast<const char*>(end) - (bytes.data() + at)) + 1;
        result.push_back(bytes.substr(at, length));
        at += length;
    }
    return result;
}

inline std::string blanked(std::string piece) {
    for (char& c : piece)
        if (c == '\n' || c == '\r') c = ' ';
    return piece;
}

// The NC copy of a program whose every line leaves the machine at A = C = 0 (no angle words).
inline std::string nc_copy_at_zero(const std::string& program) {
    std::string copy;
    for (const std::string& p : pieces(program)) copy += blanked(p) + NC_ZERO;
    return copy;
}

// The CLSF body of a file without motion records: every piece copied, and a last line without
// its line end closed before the trailer.
inline std::string clsf_copy_of_text(const std::string& text) {
    std::string body;
    bool open = false;
    for (const std::string& p : pieces(text)) {
        body += p;
        open = p.back() != '\n';
    }
    return open ? body + "\n" : body;
}

// The body of a CLSF copy: between the five header lines and the four trailer lines.
inline std::string clsf_body(const std::string& copy) {
    std::size_t start = 0;
    for (int n = 0; n < 5 && start != std::string::npos; ++n) start = copy.find('\n', start) + 1;
    std::size_t end = copy.size();
    for (int n = 0; n < 4 && end > 1; ++n) end = copy.rfind('\n', end - 2) + 1;
    if (start == 0 || end < start || copy.compare(end, std::string(SEPARATOR).size(), SEPARATOR) != 0)
        return "<not a CLSF copy>\n" + copy;
    return copy.substr(start, end - start);
}

}  // namespace hostile

#endif
