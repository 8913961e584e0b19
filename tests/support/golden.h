// Golden files: an expected output kept in the source tree, compared byte for byte. With
// QIV_UPDATE_GOLDEN=1 the comparison first rewrites the file with the actual output, then
// compares as always, so that a rewrite that did not land still fails.
#ifndef QIV_TESTS_SUPPORT_GOLDEN_H
#define QIV_TESTS_SUPPORT_GOLDEN_H

#include <filesystem>
#include <string>
#include <vector>

namespace support {

void check_golden(const std::string& actual, const std::filesystem::path& expected_path);

// The sorted stems of the files in folder that end in extension (".args"), and the sorted names
// of its subfolders: the cases of a golden folder, for INSTANTIATE_TEST_SUITE_P.
std::vector<std::string> case_names(const std::filesystem::path& folder, const std::string& extension);
std::vector<std::string> case_folders(const std::filesystem::path& folder);

}  // namespace support

#endif
