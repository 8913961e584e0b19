/*
 * Compares a test's output with a stored file and finds the cases a golden folder holds. A check
 * may first overwrite the stored file, then reads it back from disk and reports only the first
 * differing line. Both case listings share one directory scan.
 */
#include "golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

#include "files.h"

namespace support {

namespace {

bool update_requested() {
    const char* update = std::getenv("QIV_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

std::vector<std::string> sorted_entries(const std::filesystem::path& folder, bool folders, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list, not an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (folders ? entry.is_directory() : entry.path().extension() == extension)
            names.push_back(folders ? entry.path().filename().string() : entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Where two documents part, as the line of each there: whole pages are too long to print.
std::string first_difference(const std::string& got, const std::string& want) {
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    if (at == got.size() && at == want.size()) return "";
    // Searching back from at - 1 keeps a differing newline on the line it ends. For "ab\ncd"
    // against "ab\ncx", at is 4, the newline is at 2 and both lines start at 3.
    const std::size_t start = got.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    auto line_of = [from](const std::string& s) { return s.substr(from, s.find('\n', from) - from); };
    return "byte " + std::to_string(at) + "\n  written:  " + line_of(got) + "\n  expected: " + line_of(want);
}

}  // namespace

void check_golden(const std::string& actual, const std::filesystem::path& expected_path) {
    if (update_requested()) write_bytes(expected_path, actual);
    const std::string expected = read_bytes(expected_path);
    // Comparing to a bool keeps gtest from printing both documents; the message is built only on
    // failure.
    EXPECT_TRUE(actual == expected) << expected_path.string() << ": " << first_difference(actual, expected);
}

std::vector<std::string> case_names(const std::filesystem::path& folder, const std::string& extension) {
    return sorted_entries(folder, false, extension);
}

std::vector<std::string> case_folders(const std::filesystem::path& folder) { return sorted_entries(folder, true, ""); }

}  // namespace support
