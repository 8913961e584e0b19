// Files as the tests see them: whole files as bytes, and the source tree the tests were built from.
#ifndef QIV_TESTS_SUPPORT_FILES_H
#define QIV_TESTS_SUPPORT_FILES_H

#include <filesystem>
#include <string>
#include <vector>

namespace support {

namespace fs = std::filesystem;

// The whole file; empty when it cannot be read (a check on the contents then shows it).
std::string read_bytes(const fs::path& path);

// Replaces the file with bytes; a write that fails fails the running test.
void write_bytes(const fs::path& path, const std::string& bytes);

// A text-mode writer's file with the platform's CR LF read as LF.
std::string read_text(const fs::path& path);

// The names of what a folder holds, sorted: to show what a run left behind.
std::vector<std::string> names_in(const fs::path& folder);

// The source tree this test was built from: golden files, the dialog file, examples.
fs::path source_dir();

}  // namespace support

#endif
