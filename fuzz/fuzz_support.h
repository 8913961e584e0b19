// Helpers shared by the fuzz targets: a scratch folder of the fuzzing process's own, whole files,
// and the line pieces the converters read.
#ifndef QIV_FUZZ_SUPPORT_H
#define QIV_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz {

// A finding that the sanitizers cannot see (a wrong count, two forms that disagree) stops the
// run the way a sanitizer report does.
inline void check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// One folder per fuzzing process (libFuzzer's -jobs run several), made on first use.
inline const std::string& scratch_dir() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qiv_fuzz_XXXXXX";
        check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
        return pattern;
    }();
    return dir;
}

inline std::string scratch_file(const char* name) { return scratch_dir() + "/" + name; }

inline void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    check(f != nullptr, "cannot create a scratch file");
    check(size == 0 || std::fwrite(data, 1, size, f) == size, "cannot write a scratch file");
    check(std::fclose(f) == 0, "cannot close a scratch file");
}

inline std::string read_file(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
}

// How many pieces fgets hands out for these bytes with a buffer of piece_size: a piece ends
// behind a line end or when piece_size - 1 characters are in.
inline int piece_count(const std::uint8_t* data, std::size_t size, std::size_t piece_size) {
    int pieces = 0;
    std::size_t in_piece = 0;
    for (std::size_t n = 0; n < size; ++n) {
        ++in_piece;
        if (data[n] == '\n' || in_piece == piece_size - 1) {
            ++pieces;
            in_piece = 0;
        }
    }
    return pieces + (in_piece > 0 ? 1 : 0);
}

}  // namespace fuzz

#endif
