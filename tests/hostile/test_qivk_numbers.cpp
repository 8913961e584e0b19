// Hostile numbers on qivk's command line (solve, angles, vector, line) and hostile action
// scripts: a number gives the result of its plain equivalent, or a refusal; never nan or inf.
#include "hostile.h"

namespace {

using namespace hostile;

const std::string digits400(400, '1');
const std::string e308 = "1" + std::string(308, '0');  // 1e308 in digits, as the instruction line reads it

// The REAL_n lines of --fields, or the whole output of --raw.
std::string results(const std::string& out) {
    if (out.find("REAL_0") == std::string::npos) return out;
    return out.substr(out.find("REAL_0"));
}

struct NumberCase {
    const char* id;
    std::vector<std::string> args;
    std::vector<std::string> plain;  // the same request in plain numbers; empty: must be refused
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.id; }

class qivk_hostile_arguments : public testing::TestWithParam<NumberCase> {};

TEST_P(qivk_hostile_arguments, plain_result_or_refusal) {
    const NumberCase& c = GetParam();
    Scratch dir;
    Outcome r = run_qivk(dir.path, c.args);
    if (c.plain.empty()) {
        expect_refused(r);
        EXPECT_EQ(r.out, "");
        return;
    }
    expect_clean_end(r);
    EXPECT_EQ(r.status, 0) << r.err;
    Outcome p = run_qivk(dir.path, c.plain);
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(results(r.out), results(p.out));
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
}

using V = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    table, qivk_hostile_arguments,
    testing::Values(
        NumberCase{"solve_huge_axis", V{"solve", "-m", "2", "--to", "angles", "1e308", "0", "1", "--raw"},
                   V{"solve", "-m", "2", "--to", "angles", "1", "0", "0", "--raw"}},
        NumberCase{"solve_denormal", V{"solve", "-m", "2", "--to", "angles", "1e-320", "0", "1", "--raw"},
                   V{"solve", "-m", "2", "--to", "angles", "0", "0", "1", "--raw"}},
        NumberCase{"solve_400_digits", V{"solve", "-m", "2", "--to", "angles", digits400, "0", "1"}, V{}},
        NumberCase{"solve_nan", V{"solve", "-m", "2", "--to", "vector", "nan", "0", "0"}, V{}},
        NumberCase{"solve_inf", V{"solve", "--type", "0", "--to", "vector", "0", "-inf", "0"}, V{}},
        NumberCase{"solve_overflow", V{"solve", "--type", "1e308", "--to", "vector", "0", "0", "0"}, V{}},
        // The dialog normalises a huge vector as the core does, instead of losing it to (0, 0, 0).
        NumberCase{"angles_huge_axis", V{"angles", "-m", "2", "--fields", "1e308", "0", "1"},
                   V{"angles", "-m", "2", "--fields", "1", "0", "0"}},
        NumberCase{"angles_all_huge", V{"angles", "-m", "3", "--fields", "1e308", "1e308", "1e308"},
                   V{"angles", "-m", "3", "--fields", "1", "1", "1"}},
        NumberCase{"angles_denormal", V{"angles", "-m", "2", "--fields", "1e-320", "0", "1"},
                   V{"angles", "-m", "2", "--fields", "0", "0", "1"}},
        NumberCase{"angles_negative_zero", V{"angles", "-m", "0", "--fields", "-0", "-0", "1"},
                   V{"angles", "-m", "0", "--fields", "-0", "-0", "1"}},
        NumberCase{"angles_400_digits", V{"angles", "-m", "2", digits400, "0", "1"}, V{}},
        NumberCase{"angles_nan", V{"angles", "-m", "2", "0", "nan", "1"}, V{}},
        NumberCase{"vector_denormal", V{"vector", "-m", "2", "--fields", "1e-320", "0", "-0"},
                   V{"vector", "-m", "2", "--fields", "0", "0", "-0"}},
        NumberCase{"vector_inf", V{"vector", "-m", "2", "inf", "0", "0"}, V{}},
        NumberCase{"vector_400_digits", V{"vector", "-m", "2", "0", "0", digits400}, V{}},
        NumberCase{"line_huge_axis", V{"line", "-m", "2", "--to", "angles", "--fields", e308 + " 0 1"},
                   V{"line", "-m", "2", "--to", "angles", "--fields", "1 0 0"}},
        // A number too large for a double ends the scan: nothing after it is read.
        NumberCase{"line_400_digits", V{"line", "-m", "2", "--to", "angles", "--fields", digits400 + " 0 1"},
                   V{"line", "-m", "2", "--to", "angles", "--fields", "0 0 0"}},
        NumberCase{"line_nan_inf", V{"line", "-m", "2", "--to", "angles", "--fields", "nan inf 1"},
                   V{"line", "-m", "2", "--to", "angles", "--fields", "1"}},
        NumberCase{"line_long", V{"line", "-m", "1", "--to", "vector", "--fields", "C=45 " + std::string(100000, '7')},
                   V{"line", "-m", "1", "--to", "vector", "--fields", "C=45"}},
        // A label whose number is too large is no label, and the number then ends the scan.
        NumberCase{"line_400_digit_label", V{"line", "-m", "1", "--to", "vector", "--fields", "A=" + digits400 + " 5"},
                   V{"line", "-m", "1", "--to", "vector", "--fields", "0"}}),
    [](const testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.id); });

// Action scripts that are no scripts: refused with the file and line, never a crash or a hang.
struct ScriptCase {
    const char* id;
    std::string (*script)();  // made when the case runs
};

void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.id; }

class qivk_hostile_scripts : public testing::TestWithParam<ScriptCase> {};

TEST_P(qivk_hostile_scripts, refused_with_the_script_named) {
    Scratch dir;
    write_bytes(dir / "run.qivk", GetParam().script());
    const Snapshot before = snapshot(dir / "run.qivk");
    Outcome r = run_qivk(dir.path, {"dialog", "--script", "run.qivk"});
    expect_refused(r);
    EXPECT_NE(r.err.find("run.qivk"), std::string::npos) << r.err;
    EXPECT_TRUE(snapshot(dir / "run.qivk") == before);
}

std::string binary_script() {
    std::mt19937 random(99);
    std::string bytes(4096, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return "\x01" + bytes;
}

INSTANTIATE_TEST_SUITE_P(
    table, qivk_hostile_scripts,
    testing::Values(ScriptCase{"binary", binary_script},
                    ScriptCase{"cr_only", [] { return std::string("list 2\rset TYPE 1\rapply\r"); }},
                    ScriptCase{"nul_in_a_number", [] { return std::string("list 2\0\n", 8); }},
                    ScriptCase{"ten_mb_word", [] { return "list 2\n" + std::string(support::heavy_size(10 * 1024 * 1024, 400 * 1024), 'x') + "\n"; }},
                    ScriptCase{"row_400_digits", [] { return "list " + digits400 + "\n"; }},
                    ScriptCase{"not_utf8", [] { return std::string("text INSTR \xff\xfe\n"); }}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.id); });

// A 10 MB instruction line in a script is taken like any other.
TEST(qivk_hostile_scripts_run, ten_mb_instruction_line) {
    Scratch dir;
    write_bytes(dir / "run.qivk", "set OUTUG 1\nlist 1\nset TYPE 0\ntext INSTR C=45 " +
                                      std::string(support::heavy_size(10 * 1024 * 1024, 400 * 1024), '7') + "\n");
    write_bytes(dir / "plain.qivk", "set OUTUG 1\nlist 1\nset TYPE 0\ntext INSTR C=45\n");
    Outcome r = run_qivk(dir.path, {"dialog", "--script", "run.qivk"});
    expect_clean_end(r);
    EXPECT_EQ(r.status, 0) << r.err;
    Outcome p = run_qivk(dir.path, {"dialog", "--script", "plain.qivk"});
    // The typed text shows in the final field list; the results do not depend on it.
    EXPECT_EQ(results(r.out).substr(0, 200), results(p.out).substr(0, 200));
    EXPECT_NE(r.out.find("REAL_2"), std::string::npos);
}

}  // namespace
