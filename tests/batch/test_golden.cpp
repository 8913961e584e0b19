// Golden conversions: each folder of tests/golden/clsf and tests/golden/nc holds an input
// (input.cls or input.nc), the converter's arguments (args: one a line, "--type T" and
// "--to angles|vector", as qivk solve spells them) and the expected annotated copy (expected.log),
// compared byte for byte. QIV_UPDATE_GOLDEN=1 rewrites the expected files; the hand-checked lines
// below keep a rewrite from confirming itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch_files.h"
#include "convert.h"
#include "support/golden.h"

namespace {

using namespace batch_test;

// Converts each golden folder's input and holds the result to three checks: the returned count
// against one worked out here from the input, the whole output against expected.log, and a few
// lines against hand_checked. read_arguments supplies the type and direction for each run.
// golden_folders reads the folder names from disk, both to instantiate the suite and to find
// entries of hand_checked without a folder. A new folder therefore needs its entry in hand_checked
// too, or its test fails.
const std::filesystem::path golden_dir = source_dir() / "tests" / "golden";

struct Arguments {
    int kinematic_type = 0;
    // Stays -1 until a --to pair is read, which read_arguments then reports as a missing argument.
    int direction = -1;  // 1 to angles, 0 to vector
    std::string error;   // why the args file is not understood
};

// Gathers the lines first, then takes them in pairs, so "--type", "0", "--to", "angles" gives type
// 0 and direction 1. Problems are returned in error, but a --type value that does not begin with a
// number makes std::stoi throw.
Arguments read_arguments(const std::filesystem::path& path) {
    Arguments a;
    std::istringstream lines(read_bytes(path));
    std::vector<std::string> words;
    for (std::string line; std::getline(lines, line);) words.push_back(line);
    bool typed = false;
    // The bound keeps words[n + 1] in range; an odd last line is left to the check after the loop.
    for (std::size_t n = 0; n + 1 < words.size(); n += 2) {
        if (words[n] == "--type") {
            std::size_t used = 0;
            a.kinematic_type = std::stoi(words[n + 1], &used);
            // std::stoi stops at the first character it cannot use: "12x" gives 12 with used 2 of
            // 3, so typed stays false and the value is refused below.
            typed = used == words[n + 1].size();
        } else if (words[n] == "--to" && (words[n + 1] == "angles" || words[n + 1] == "vector")) {
            a.direction = words[n + 1] == "angles" ? 1 : 0;
        } else {
            a.error = "not understood: " + words[n] + " " + words[n + 1];
        }
    }
    if (words.size() % 2 != 0) a.error = "a last argument without its value";
    // Set only when nothing else went wrong, so a more specific message survives.
    if (a.error.empty() && (!typed || a.direction < 0)) a.error = "--type T and --to angles|vector are required";
    return a;
}

// Whole output lines worked out by hand from the models' tables, by folder.
const std::map<std::string, std::vector<std::string>> hand_checked = {
    {"clsf/variaxis_630",
     {"GOTO/25.0000,-40.0000,60.0000,0.0000000,0.0000000,1.0000000  $$  0.00000000  0.00000000  "
      "90.00000154  |  -0.00000000  0.00000000  270.00000461\n",
      "GOTO/29.4002,-37.9001,3.1370,0.6000000,0.0000000,0.8000000  $$  36.86989827  0.00000000  "
      "90.00000154  |  -36.86989827  0.00000000  270.00000461\n",
      "GOTO/31.0045,-34.1187,2.4001,0.0000000,-0.6000000,0.8000000  $$  36.86989827  0.00000000  "
      "0.00000000  |  -36.86989827  0.00000000  180.00000307\n",
      "GOTO/25.0000,-40.0000,5.0000\n", "$$ Machine 0 / Methods 1 \n"}},
    {"clsf/dmu_50ev_crlf", {"RAPID\r\n", "$$ Machine 1 / Methods 1 \n"}},
    {"clsf/spherical",
     {"GOTO/5.0000,0.0000,18.0000,0.6000000,0.0000000,0.8000000  $$  36.86989827  0.00000000  "
      "1.00000000  |  0.00000000  0.00000000  0.00000000\n",
      "GOTO/0.0000,-5.0000,18.0000,0.6000000,-0.8000000,0.0000000  $$  90.00000154  306.86990288  "
      "1.00000000  |  0.00000000  0.00000000  0.00000000\n",
      "GOTO/-5.0000,0.0000,18.0000,-1.0000000,0.0000000,0.0000000  $$  90.00000154  180.00000307  "
      "1.00000000  |  0.00000000  0.00000000  0.00000000\n"}},
    {"nc/variaxis_630",
     {"N50 G0 A0 C0                   $$  0.00000000  -0.00000000  1.00000000 \n",
      "N70 A-45. C30.                   $$  -0.35355338  0.61237243  0.70710679 \n",
      "N120 G90 A90. C90.                   $$  1.00000000  -0.00000003  0.00000003 \n"}},
    {"nc/dmu_35m",
     {"N20 B45. C60.                    $$  0.35355340  0.61237242  0.70710679 \n",
      "N40 B45. C0.                    $$  0.00000003  1.00000000  0.00000003 \n"}},
};

// "clsf/NAME" and "nc/NAME", every folder there.
std::vector<std::string> golden_folders() {
    std::vector<std::string> folders;
    for (const char* kind : {"clsf", "nc"})
        for (const std::string& name : support::case_folders(golden_dir / kind)) folders.push_back(kind + ("/" + name));
    return folders;
}

class golden : public testing::TestWithParam<std::string> {};

TEST_P(golden, output_is_byte_exact) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const bool clsf = GetParam().rfind("clsf/", 0) == 0;
    const std::filesystem::path folder = golden_dir / GetParam();
    const Arguments args = read_arguments(folder / "args");
    // Stops here, as the conversion would otherwise run with a direction of -1.
    ASSERT_EQ(args.error, "") << folder / "args";
    Scratch dir;
    const std::filesystem::path input_path = folder / (clsf ? "input.cls" : "input.nc");
    const std::string input = read_bytes(input_path);
    ASSERT_FALSE(input.empty()) << input_path;
    // Skipped ahead of check_golden, so such a folder is neither compared nor rewritten.
    if (cr_hidden_by_text_mode(input)) GTEST_SKIP() << CR_HIDDEN;
    write_bytes(dir.file("in"), input);

    ConversionOptions options;
    options.kinematic_type = args.kinematic_type;
    options.direction = args.direction;
    // A fixed date text, because expected.log cannot follow the day of the run.
    options.date_text = EPOCH_DATE_TEXT;
    const ConversionResult converted = (clsf ? convert_clsf_file : convert_nc_program)(options, dir.file("in"), dir.file("out"));
    ASSERT_EQ(converted.status, ConversionStatus::done);
    const int result = converted.lines;
    std::string output = read_text(dir.file("out"));

    // Lines longer than 127 characters, line end included, count once per piece.
    int pieces = 0;
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find('\n', start);
        end = end == std::string::npos ? input.size() : end + 1;
        // Rounds up: 127 characters give 253 / 127 = 1 piece, 128 give 254 / 127 = 2. A last line
        // without a line feed counts as well.
        pieces += static_cast<int>((end - start + 126) / 127);
        start = end;
    }
    EXPECT_EQ(result, pieces);
    support::check_golden(output, folder / "expected.log");
    const auto lines = hand_checked.find(GetParam());
    ASSERT_NE(lines, hand_checked.end()) << "a golden folder without hand-checked lines";
    // Searches the fresh output, not expected.log, so a rewrite just done cannot satisfy it.
    // Position and order are not checked.
    for (const std::string& line : lines->second) EXPECT_NE(output.find(line), std::string::npos) << "missing: " << line;
}

// A folder that goes away takes its hand-checked lines with it: say so.
TEST(golden_folders, every_hand_checked_folder_exists) {
    // The parameterized test visits only folders on disk and would never notice a leftover entry.
    const std::vector<std::string> folders = golden_folders();
    for (const auto& [folder, lines] : hand_checked)
        EXPECT_NE(std::find(folders.begin(), folders.end(), folder), folders.end()) << folder;
}

// Test names allow no slash, so "nc/dmu_35m" becomes "nc_dmu_35m". The rest of a folder's name is
// used as it is and must hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(folders, golden, testing::ValuesIn(golden_folders()), [](const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    name[name.find('/')] = '_';
    return name;
});

}  // namespace
