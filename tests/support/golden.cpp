#include "golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (folders ? entry.is_directory() : entry.path().extension() == extension)
            names.push_back(folders ? entry.path().filename().string() : entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

void check_golden(const std::string& actual, const std::filesystem::path& expected_path) {
    if (update_requested()) write_bytes(expected_path, actual);
    EXPECT_EQ(actual, read_bytes(expected_path)) << expected_path.string();
}

std::vector<std::string> case_names(const std::filesystem::path& folder, const std::string& extension) {
    return sorted_entries(folder, false, extension);
}

std::vector<std::string> case_folders(const std::filesystem::path& folder) { return sorted_entries(folder, true, ""); }

}  // namespace support
