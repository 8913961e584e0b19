// Hostile input end to end: qivk run as a separate process (the toolbox's runner, with its time
// limit) with arguments of any length, and everything it leaves behind (status, output, files)
// for the checks.
#ifndef QIV_TESTS_HOSTILE_H
#define QIV_TESTS_HOSTILE_H

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/heavy.h"
#include "support/run.h"
#include "support/scratch.h"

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

using support::read_bytes;
using support::write_bytes;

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

// A fresh folder for each test, named after it.
using support::Scratch;

using support::Outcome;

// Runs qivk with args in cwd; standard input is empty, standard output goes to out_path when
// given (e.g. /dev/full), else it is captured.
inline Outcome run_qivk(const fs::path& cwd, const std::vector<std::string>& args, const std::string& out_path = "") {
    support::RunOptions options;
    options.directory = cwd.string();
    options.stdout_path = out_path;
    return support::run_program(QIVK_PATH, args, options);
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
