// Files and environment for the converter and qivk tests.
#ifndef QIV_TESTS_BATCH_FILES_H
#define QIV_TESTS_BATCH_FILES_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "../support/portable.h"

namespace batch_test {

// The date line of every test conversion: 2023-11-14 22:13:20 UTC.
inline constexpr const char* EPOCH = "1700000000";
inline constexpr const char* EPOCH_DATE_TEXT = "Tue Nov 14 22:13:20 2023";
inline constexpr const char* EPOCH_DATE_LINE = "$$ Current date : Tue Nov 14 22:13:20 2023\n";

inline void set_env(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A converter's copy as text: the platform's CR LF, written by the text-mode output, read as LF.
inline std::string read_text(const std::filesystem::path& path) { return portable::as_text(read_bytes(path)); }

// Windows' text-mode input hands a CR LF to the converter as LF alone, so an input with CR LF
// converts there without the blank its CR gives elsewhere; scripts/compare-windows-outputs
// compares those copies with the Linux build's.
inline bool cr_hidden_by_text_mode(const std::string& input) {
    return portable::TEXT_MODE_WRITES_CRLF && input.find('\r') != std::string::npos;
}
inline constexpr const char* CR_HIDDEN = "Windows text-mode input drops the CR of CR LF before the converter reads it";

// A fresh folder of its own for each test, removed afterwards.
struct scratch_dir {
    std::filesystem::path path;
    explicit scratch_dir(const std::string& name) {
        path = std::filesystem::temp_directory_path() / ("qiv_batch_" + name + "_" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~scratch_dir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

inline std::filesystem::path source_dir() {
    const char* dir = std::getenv("QIV_SOURCE_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(QIV_SOURCE_DIR_DEFAULT);
}

}  // namespace batch_test

#endif
