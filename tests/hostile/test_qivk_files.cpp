// qivk clsf and qivk nc on hostile files and paths: each gives the correct annotated copy or a
// refusal with a message and a failing status; none crashes, hangs or changes its input.
#include "hostile.h"

#include <cmath>
#include <cstring>

namespace {

using namespace hostile;

// 10 MB; small, still a line across many read blocks.
std::string ten_mb() { return std::string(support::heavy_size(10 * 1024 * 1024, 400 * 1024), 'X'); }
const std::string digits400(400, '7');

// Binary bytes without the address letters, so that every line stays at A = C = 0.
std::string binary_bytes(std::size_t size) {
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
        if (std::strchr("ABCG", c) != nullptr && c != '\0') c = 'x';
    }
    return bytes;
}

// The inputs are made when the case runs, not when the tests are listed.
struct FileCase {
    const char* id;
    const char* command;  // clsf or nc
    std::string (*input)();
    std::string (*expected)();  // the NC copy, or the CLSF copy's body
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.id; }

class qivk_hostile_files : public testing::TestWithParam<FileCase> {};

// Whether every byte of the input is in the copy, in order, its LFs and CRs perhaps blanked:
// nothing, not even what follows a NUL, is lost.
bool keeps_every_byte(const std::string& input, const std::string& copy) {
    auto plain = [](char c) { return c == '\n' || c == '\r' ? ' ' : c; };
    std::size_t at = 0;
    for (char c : copy)
        if (at < input.size() && plain(c) == plain(input[at])) ++at;
    return at == input.size();
}

TEST_P(qivk_hostile_files, correct_copy_and_input_untouched) {
    setenv("SOURCE_DATE_EPOCH", EPOCH, 1);
    const FileCase& c = GetParam();
    const std::string expected = c.expected();
    const std::string input = c.input();
    Scratch dir;
    write_bytes(dir / "in", input);
    const Snapshot before = snapshot(dir / "in");
    Outcome r = run_qivk(dir.path, {c.command, "-m", "2", "in"});
    expect_clean_end(r);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(snapshot(dir / "in") == before) << "the input changed";
    const std::string copy = read_bytes(dir / "in.log");
    const std::string actual = std::strcmp(c.command, "clsf") == 0 ? clsf_body(copy) : copy;
    EXPECT_TRUE(keeps_every_byte(input, actual)) << "input bytes are missing from the copy";
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected) << "the copy differs at byte "
                                    << std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first - actual.begin();
}

const std::string record = "GOTO/1,2,3,0,0.6,0.8";
const std::string axis_x = " $$  90.00000154  0.00000000  90.00000154  |  -90.00000154  0.00000000  270.00000461\n";
const std::string nc_nul = std::string("N1 X\0A90\nN2\0\n\0", 14);
const std::string clsf_numbers = "GOTO/1e308,-0,1e-320,0,0.6,0.8\nGOTO/1,2,3,1e308,0,0\nGOTO/1,2,3,1e308,-0,1e-320\n"
                                 "GOTO/1,2,3,nan,0,1\nGOTO/1,2,3,0,inf,1\nGOTO/1,2,3,0,1e309,1\nGOTO/" + digits400 + ",0,0,0,0,1\n";
const std::string nc_no_number = "Anan Binf Cinf\nA-.+ C.\nA" + std::string(1, '\xB9') + "5\n";

INSTANTIATE_TEST_SUITE_P(
    table, qivk_hostile_files,
    testing::Values(
        // A 10 MB line is read in pieces like any long line, every byte kept.
        FileCase{"clsf_10mb_line", "clsf", [] { return ten_mb() + "\n" + record + "\n"; },
                 [] { return ten_mb() + "\n" + record + " " + CLSF_06_08; }},
        FileCase{"nc_10mb_line", "nc", [] { return "N1 " + ten_mb() + "\nN2 X1\n"; },
                 [] { return nc_copy_at_zero("N1 " + ten_mb() + "\nN2 X1\n"); }},
        // A NUL ends what is read of its piece (the words and numbers behind it count for
        // nothing), but the copy keeps every byte, whether the piece is converted or not.
        FileCase{"clsf_nul_inside", "clsf",
                 [] { return record + std::string("\0 tail\nPAINT\0X\nGOTO/1,2,3\0,0,0.6,0.8\n", 37); },
                 [] { return record + std::string("\0 tail ", 7) + CLSF_06_08 + std::string("PAINT\0X\nGOTO/1,2,3\0,0,0.6,0.8\n", 30); }},
        // A last line that starts with a NUL is still a line left open.
        FileCase{"clsf_nul_first_on_last_line", "clsf", [] { return std::string("PAINT\n\0\n\0END", 12); },
                 [] { return std::string("PAINT\n\0\n\0END\n", 13); }},
        FileCase{"nc_nul_inside", "nc", [] { return nc_nul; },
                 [] { return std::string("N1 X\0A90 ", 9) + NC_ZERO + std::string("N2\0 ", 4) + NC_ZERO + std::string(1, '\0') + NC_ZERO; }},
        // Only LF ends a line: a file with CR line ends is one long line, its CRs blanked where annotated.
        FileCase{"clsf_cr_only", "clsf", [] { return record + "\rPAINT/COLOR,1\r" + record + "\r"; },
                 [] { return blanked(record + "\rPAINT/COLOR,1\r" + record + "\r") + CLSF_06_08; }},
        FileCase{"nc_cr_only", "nc", [] { return std::string("N1 X1\rN2 X2\rN3 X3"); },
                 [] { return nc_copy_at_zero("N1 X1\rN2 X2\rN3 X3"); }},
        FileCase{"clsf_binary", "clsf", [] { return "PAINT\n" + binary_bytes(65536); },
                 [] { return clsf_copy_of_text("PAINT\n" + binary_bytes(65536)); }},
        FileCase{"nc_binary", "nc", [] { return binary_bytes(65536); }, [] { return nc_copy_at_zero(binary_bytes(65536)); }},
        // x, y and z are not used; a huge axis is normalised; a number that is not finite (or
        // too long for a piece) leaves the record unconverted.
        FileCase{"clsf_numbers", "clsf", [] { return clsf_numbers; },
                 [] {
                     return "GOTO/1e308,-0,1e-320,0,0.6,0.8 " + std::string(CLSF_06_08) + "GOTO/1,2,3,1e308,0,0 " + axis_x +
                            "GOTO/1,2,3,1e308,-0,1e-320 " + axis_x +
                            "GOTO/1,2,3,nan,0,1\nGOTO/1,2,3,0,inf,1\nGOTO/1,2,3,0,1e309,1\nGOTO/" + digits400 + ",0,0,0,0,1\n";
                 }},
        // The NC words are read without exponents, nan or inf: a run without a number keeps the angle.
        FileCase{"nc_no_number", "nc", [] { return nc_no_number; }, [] { return nc_copy_at_zero(nc_no_number); }}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.id); });

// The annotations of an NC program, one a line.
std::vector<std::string> nc_annotations(const std::string& copy) {
    std::vector<std::string> result;
    for (std::size_t at = 0, end; (end = copy.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::size_t mark = copy.rfind("                  $$  ", end);
        result.push_back(mark == std::string::npos || mark < at ? "<none>" : copy.substr(mark, end + 1 - mark));
    }
    return result;
}

// Hostile numbers in NC words give what their plain reading gives: the run behind the letter up
// to the first character that is no digit, sign or point, cut at the piece's end.
TEST(qivk_hostile_numbers, nc_words_read_as_their_plain_runs) {
    Scratch dir;
    const std::string run126(126, '7');  // what a piece holds of the 400 digits behind the A
    const std::string run120(120, '7');
    const std::string hostile = "A1e308 C-1e-320\nB-0\nA" + digits400 + "\nG91 A" + run120 + "\nA" + run120 + "\nG90 A0 C0\n";
    const std::string plain = "A1 C-1\nB-0\nA" + run126 + "\nG91 A" + run120 + "\nA" + run120 + "\nG90 A0 C0\n";
    write_bytes(dir / "hostile.nc", hostile);
    write_bytes(dir / "plain.nc", plain);
    Outcome h = run_qivk(dir.path, {"nc", "-m", "2", "hostile.nc", "-o", "-"});
    Outcome p = run_qivk(dir.path, {"nc", "-m", "2", "plain.nc", "-o", "-"});
    expect_clean_end(h);
    ASSERT_EQ(h.status, 0) << h.err;
    ASSERT_EQ(p.status, 0) << p.err;
    std::vector<std::string> got = nc_annotations(h.out);
    std::vector<std::string> want = nc_annotations(p.out);
    // The 400 digits are four pieces, A and 126 of them two (the second the line end alone); the
    // pieces after the first have no word and keep the angle.
    ASSERT_EQ(got.size(), want.size() + 2);
    got.erase(got.begin() + 3, got.begin() + 5);
    EXPECT_EQ(got, want);
    for (const std::string& a : got) {
        double v[3];
        ASSERT_EQ(std::sscanf(a.c_str(), " $$ %lf %lf %lf", &v[0], &v[1], &v[2]), 3) << a;
        for (double x : v) EXPECT_TRUE(std::isfinite(x)) << a;
        EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0, 1e-7) << a;
    }
    EXPECT_EQ(got.back(), NC_ZERO);
}

// ---------------------------------------------------------------------------------------------
// Paths and outputs.

const std::string part_cls = "PAINT/PATH\n" + record + "\n";

std::string long_name(char c) { return std::string(200, c); }

TEST(qivk_hostile_paths, path_longer_than_127_characters_is_converted) {
    setenv("SOURCE_DATE_EPOCH", EPOCH, 1);
    Scratch dir;
    const fs::path folder = dir / (long_name('a') + "/" + long_name('b'));
    fs::create_directories(folder);
    write_bytes(folder / "part.cls", part_cls);
    for (const fs::path& input : {folder / "part.cls", fs::relative(folder / "part.cls", dir.path)}) {
        ASSERT_GT(input.string().size(), 400u);
        Outcome r = run_qivk(dir.path, {"clsf", "-m", "2", input.string()});
        expect_clean_end(r);
        EXPECT_EQ(r.status, 0) << r.err;
        // A relative input is relative to qivk's folder.
        EXPECT_EQ(clsf_body(read_bytes(dir.path / (input.string() + ".log"))), "PAINT/PATH\n" + record + " " + CLSF_06_08);
        fs::remove(folder / "part.cls.log");
        Outcome o = run_qivk(dir.path, {"nc", "-m", "2", input.string(), "-o", input.string() + ".out"});
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(read_bytes(dir.path / (input.string() + ".out")), nc_copy_at_zero(part_cls));
        fs::remove(folder / "part.cls.out");
    }
    EXPECT_EQ(read_bytes(folder / "part.cls"), part_cls);
}

// A folder chain deeper than any path the system takes (PATH_MAX is 4096), built and removed
// step by step from the scratch folder.
struct DeepFolder {
    fs::path top;
    int depth;
    std::string relative;  // from top to the file
    DeepFolder(const fs::path& scratch, int levels) : top(scratch), depth(levels) {
        const fs::path back = fs::current_path();
        fs::current_path(top);
        for (int n = 0; n < depth; ++n) {
            EXPECT_EQ(mkdir(long_name('d').c_str(), 0755), 0);
            EXPECT_EQ(chdir(long_name('d').c_str()), 0);
            relative += long_name('d') + "/";
        }
        write_bytes("part.cls", part_cls);
        relative += "part.cls";
        fs::current_path(back);
    }
    // What is at the bottom: the names and the bytes of the files.
    std::string contents() const {
        const fs::path back = fs::current_path();
        fs::current_path(top);
        for (int n = 0; n < depth; ++n) EXPECT_EQ(chdir(long_name('d').c_str()), 0);
        std::string seen;
        for (const auto& entry : fs::directory_iterator("."))
            seen += entry.path().filename().string() + ":" + read_bytes(entry.path()) + "|";
        fs::current_path(back);
        return seen;
    }
    ~DeepFolder() {
        const fs::path back = fs::current_path();
        fs::current_path(top);
        for (int n = 0; n < depth; ++n) EXPECT_EQ(chdir(long_name('d').c_str()), 0);
        for (const auto& entry : fs::directory_iterator(".")) fs::remove(entry.path());
        for (int n = 0; n < depth; ++n) {
            EXPECT_EQ(chdir(".."), 0);
            EXPECT_EQ(rmdir(long_name('d').c_str()), 0);
        }
        fs::current_path(back);
    }
};

TEST(qivk_hostile_paths, path_longer_than_4096_characters_is_refused) {
    Scratch dir;
    DeepFolder deep(dir.path, 22);
    ASSERT_GT(deep.relative.size(), 4096u);
    for (const char* command : {"clsf", "nc"}) {
        expect_refused(run_qivk(dir.path, {command, "-m", "2", deep.relative}));
        expect_refused(run_qivk(dir.path, {command, "-m", "2", deep.relative, "-o", "out.log"}));
        EXPECT_FALSE(fs::exists(dir / "out.log"));
    }
    EXPECT_EQ(deep.contents(), "part.cls:" + part_cls + "|") << "the input changed or a copy appeared";
}

struct Refusal {
    const char* id;
    std::vector<std::string> args;  // run in a folder holding part.cls, the folder sub/ and ro.log
    std::string stdout_path;        // empty: captured
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.id; }

class qivk_hostile_refusals : public testing::TestWithParam<Refusal> {};

TEST_P(qivk_hostile_refusals, message_and_failing_status) {
    const Refusal& c = GetParam();
    Scratch dir;
    write_bytes(dir / "part.cls", part_cls);
    fs::create_directory(dir / "sub");
    write_bytes(dir / "ro.log", "keep");
    const Snapshot input = snapshot(dir / "part.cls");
    const Snapshot kept = snapshot(dir / "ro.log");
    const std::string long_output = std::string(4200, 'o');
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
        if (a == "LONG") a = long_output;
    Outcome r = run_qivk(dir.path, args, c.stdout_path);
    expect_refused(r);
    EXPECT_TRUE(snapshot(dir / "part.cls") == input) << "the input changed";
    EXPECT_TRUE(snapshot(dir / "ro.log") == kept);
    EXPECT_FALSE(fs::exists(dir / "part.cls.log")) << "a copy was left where none was asked for";
    EXPECT_FALSE(fs::exists(dir / "sub" / "part.cls.log"));
}

INSTANTIATE_TEST_SUITE_P(
    table, qivk_hostile_refusals,
    testing::Values(
        Refusal{"clsf_directory_input", {"clsf", "-m", "2", "sub"}, ""},
        Refusal{"nc_directory_input", {"nc", "-m", "2", "sub/"}, ""},
        Refusal{"clsf_output_folder_missing", {"clsf", "-m", "2", "part.cls", "-o", "none/x.log"}, ""},
        Refusal{"nc_output_is_a_folder", {"nc", "-m", "2", "part.cls", "-o", "sub"}, ""},
        Refusal{"clsf_output_on_dev_full", {"clsf", "-m", "2", "part.cls", "-o", "/dev/full"}, ""},
        Refusal{"nc_stdout_on_dev_full", {"nc", "-m", "2", "part.cls", "-o", "-"}, "/dev/full"},
        Refusal{"clsf_output_name_too_long", {"clsf", "-m", "2", "part.cls", "-o", "LONG"}, ""},
        Refusal{"nc_machine_400_digits", {"nc", "-m", std::string(400, '1'), "part.cls"}, ""}),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.id); });

// A folder that takes no new file (immutable for root, read-only for anyone else) still has its
// existing copy written, in place, as the file mode always wrote it; nothing else appears there.
TEST(qivk_hostile_paths, a_folder_that_takes_no_new_file_gets_its_copy_in_place) {
    Scratch dir;
    write_bytes(dir / "part.cls", part_cls);
    fs::create_directory(dir / "closed");
    write_bytes(dir / "closed" / "out.log", "the copy of an earlier run\n");
    const std::string closed = (dir / "closed").string();
    const bool root = geteuid() == 0;
    if (root ? std::system(("chattr +i '" + closed + "' 2>/dev/null").c_str()) != 0
             : (fs::permissions(dir / "closed", fs::perms::owner_read | fs::perms::owner_exec), false))
        GTEST_SKIP() << "running as root and this file system has no immutable folders (chattr +i)";
    Outcome r = run_qivk(dir.path, {"clsf", "-m", "2", "part.cls", "-o", "closed/out.log"});
    const std::string copy = read_bytes(dir / "closed" / "out.log");
    const std::vector<std::string> left = support::names_in(dir / "closed");
    if (root) EXPECT_EQ(std::system(("chattr -i '" + closed + "'").c_str()), 0);
    else fs::permissions(dir / "closed", fs::perms::owner_all);
    expect_clean_end(r);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(copy.find(CLSF_06_08), std::string::npos) << copy;
    EXPECT_EQ(left, std::vector<std::string>{"out.log"});
}

// An existing output that may not be written: immutable for root (whom permission bits do not
// stop), read-only for anyone else.
TEST(qivk_hostile_paths, read_only_output_is_refused_and_kept) {
    Scratch dir;
    write_bytes(dir / "part.cls", part_cls);
    write_bytes(dir / "ro.log", "keep");
    fs::permissions(dir / "ro.log", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() == 0 && std::system(("chattr +i '" + (dir / "ro.log").string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "running as root and this file system has no immutable files (chattr +i): nothing here "
                        "stops root from writing the output";
    const Snapshot kept = snapshot(dir / "ro.log");
    for (const char* command : {"clsf", "nc"}) {
        Outcome r = run_qivk(dir.path, {command, "-m", "2", "part.cls", "-o", "ro.log"});
        expect_refused(r);
        EXPECT_TRUE(snapshot(dir / "ro.log") == kept) << command;
    }
    if (geteuid() == 0) {
        EXPECT_EQ(std::system(("chattr -i '" + (dir / "ro.log").string() + "'").c_str()), 0);
    }
}

}  // namespace
