/*
 * Moves whole files between disk and strings without newline translation, and lists folders in a
 * repeatable order, for tests to compare.
 */
#include "files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "portable.h"

namespace support {

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a write that fails only then still reaches the check.
    out.close();
    if (!out) ADD_FAILURE() << "cannot write " << path;
}

std::string read_text(const fs::path& path) { return portable::as_text(read_bytes(path)); }

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    // Throws when the folder cannot be opened, unlike sorted_entries in golden.cpp.
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

fs::path source_dir() { return fs::path(QIV_SOURCE_DIR); }

}  // namespace support
