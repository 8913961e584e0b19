// Running a program as a user runs it: no shell, each argument as it is, standard input empty,
// standard output and standard error captured, and a time limit.
#ifndef QIV_TESTS_SUPPORT_RUN_H
#define QIV_TESTS_SUPPORT_RUN_H

#include <string>
#include <vector>

namespace support {

struct Outcome {
    int status = -1;         // exit status; -1 when the program did not start or did not exit by itself
    int signal = 0;          // the signal that ended it (POSIX)
    bool timed_out = false;  // stopped at the time limit
    std::string out;         // standard output, unless it went to stdout_path
    std::string err;
};

// No program of this project takes long; the slowest run (10 MB lines under valgrind) needs far
// less, so one that takes longer hangs and is stopped.
inline constexpr int TIME_LIMIT_SECONDS = 240;

struct RunOptions {
    std::string directory;    // working folder of the program; empty: this process's
    std::string stdout_path;  // standard output to this existing file or device instead of capturing it
    // The program writes its standard streams in text mode: take the platform's CR LF as LF.
    bool text_streams = true;
    int time_limit_seconds = TIME_LIMIT_SECONDS;
};

// The test runs under Valgrind (scripts/valgrind-tests), which needs a usable TMPDIR for every
// program it traces and would start a browser inside itself.
bool under_valgrind();

Outcome run_program(const std::string& program, const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace support

#endif
