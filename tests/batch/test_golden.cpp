// Golden conversions: each folder of tests/golden/clsf and tests/golden/nc holds an input and the
// expected annotated copy, compared byte for byte. QIV_UPDATE_GOLDEN=1 rewrites the expected
// files; the hand-checked lines below keep a rewrite from confirming itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "batch_files.h"
#include "convert.h"

namespace {

using namespace batch_test;

struct GoldenCase {
    const char* folder;  // below tests/golden
    const char* input;
    int kinematic_type;
    int direction;
    // Whole output lines worked out by hand from the models' tables.
    std::vector<std::string> hand_checked;
};

class golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(golden, output_is_byte_exact) {
    const GoldenCase& c = GetParam();
    const std::filesystem::path folder = source_dir() / "tests" / "golden" / c.folder;
    const std::filesystem::path expected_path = folder / "expected.log";
    Scratch dir;
    const std::string input = read_bytes(folder / c.input);
    ASSERT_FALSE(input.empty()) << folder / c.input;
    if (cr_hidden_by_text_mode(input)) GTEST_SKIP() << CR_HIDDEN;
    write_bytes(dir.file("in"), input);

    set_env("SOURCE_DATE_EPOCH", EPOCH);
    bool clsf = std::string(c.folder).rfind("clsf/", 0) == 0;
    int (*run)(int, int, const char*, const char*) = clsf ? convert_clsf_file : convert_nc_program;
    int result = run(c.kinematic_type, c.direction, dir.file("in").c_str(), dir.file("out").c_str());
    std::string output = read_text(dir.file("out"));

    // Lines longer than 127 characters, line end included, count once per piece.
    int pieces = 0;
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find('\n', start);
        end = end == std::string::npos ? input.size() : end + 1;
        pieces += static_cast<int>((end - start + 126) / 127);
        start = end;
    }
    EXPECT_EQ(result, pieces);
    const char* update = std::getenv("QIV_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") write_bytes(expected_path, output);
    EXPECT_EQ(output, read_bytes(expected_path));
    for (const std::string& line : c.hand_checked)
        EXPECT_NE(output.find(line), std::string::npos) << "missing: " << line;
}

INSTANTIATE_TEST_SUITE_P(
    folders, golden,
    testing::Values(
        GoldenCase{"clsf/variaxis_630", "input.cls", 0, 1,
                   {"GOTO/25.0000,-40.0000,60.0000,0.0000000,0.0000000,1.0000000  $$  0.00000000  0.00000000  "
                    "90.00000154  |  -0.00000000  0.00000000  270.00000461\n",
                    "GOTO/29.4002,-37.9001,3.1370,0.6000000,0.0000000,0.8000000  $$  36.86989827  0.00000000  "
                    "90.00000154  |  -36.86989827  0.00000000  270.00000461\n",
                    "GOTO/31.0045,-34.1187,2.4001,0.0000000,-0.6000000,0.8000000  $$  36.86989827  0.00000000  "
                    "0.00000000  |  -36.86989827  0.00000000  180.00000307\n",
                    "GOTO/25.0000,-40.0000,5.0000\n", "$$ Machine 0 / Methods 1 \n"}},
        GoldenCase{"clsf/dmu_50ev_crlf", "input.cls", 1, 1, {"RAPID\r\n", "$$ Machine 1 / Methods 1 \n"}},
        GoldenCase{"clsf/spherical", "input.cls", -1, 1,
                   {"GOTO/5.0000,0.0000,18.0000,0.6000000,0.0000000,0.8000000  $$  36.86989827  0.00000000  "
                    "1.00000000  |  0.00000000  0.00000000  0.00000000\n",
                    "GOTO/0.0000,-5.0000,18.0000,0.6000000,-0.8000000,0.0000000  $$  90.00000154  306.86990288  "
                    "1.00000000  |  0.00000000  0.00000000  0.00000000\n",
                    "GOTO/-5.0000,0.0000,18.0000,-1.0000000,0.0000000,0.0000000  $$  90.00000154  180.00000307  "
                    "1.00000000  |  0.00000000  0.00000000  0.00000000\n"}},
        GoldenCase{"nc/variaxis_630", "input.nc", 0, 0,
                   {"N50 G0 A0 C0                   $$  0.00000000  -0.00000000  1.00000000 \n",
                    "N70 A-45. C30.                   $$  -0.35355338  0.61237243  0.70710679 \n",
                    "N120 G90 A90. C90.                   $$  1.00000000  -0.00000003  0.00000003 \n"}},
        GoldenCase{"nc/dmu_35m", "input.nc", 3, 0,
                   {"N20 B45. C60.                    $$  0.35355340  0.61237242  0.70710679 \n",
                    "N40 B45. C0.                    $$  0.00000003  1.00000000  0.00000003 \n"}}),
    [](const testing::TestParamInfo<GoldenCase>& info) {
        std::string name = info.param.folder;
        name[name.find('/')] = '_';
        return name;
    });

}  // namespace
