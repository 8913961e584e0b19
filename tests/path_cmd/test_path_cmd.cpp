// qivk path end to end: the exit statuses, the CSV and JSON layouts (golden runs), the NC rows
// and their comment flag, and outputs that arrive whole or not at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/golden.h"
#include "support/portable.h"
#include "support/run.h"
#include "support/scratch.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

using support::read_bytes;
using support::Scratch;
using support::source_dir;
using support::write_bytes;

fs::path golden_dir() { return source_dir() / "tests" / "path_cmd" / "golden"; }

support::Outcome qivk(const std::vector<std::string>& args, const fs::path& directory, const char* stdout_path = nullptr) {
    support::RunOptions options;
    options.directory = directory.string();
    if (stdout_path != nullptr) options.stdout_path = stdout_path;
    return support::run_program(QIVK_PATH, args, options);
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// The golden fixtures under their own names in a scratch folder.
void copy_fixture(const char* run, const char* name, const fs::path& to, const char* as = nullptr) {
    fs::copy_file(golden_dir() / run / name, to / (as != nullptr ? as : name), fs::copy_options::overwrite_existing);
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// --- golden runs: the layouts of the summary, the CSV rows and the JSON summary ---

class golden : public testing::TestWithParam<std::string> {};

TEST_P(golden, run_gives_its_expected_outputs_and_nothing_else) {
    const fs::path run = golden_dir() / GetParam();
    Scratch dir;
    std::set<std::string> inputs;
    for (const fs::directory_entry& file : fs::directory_iterator(run)) {
        const std::string name = file.path().filename().string();
        if (name == "expected" || name == "args") continue;
        fs::copy_file(file.path(), dir.path / name);
        inputs.insert(name);
    }
    const support::Outcome r = qivk(lines_of(read_bytes(run / "args")), dir.path);
    EXPECT_EQ(r.err, "");
    const fs::path expected = run / "expected";
    support::check_golden(std::to_string(r.status) + "\n", expected / "status");
    support::check_golden(r.out, expected / "stdout");
    // Each output the run left beside its inputs, and no other file (no temporary).
    std::set<std::string> produced = names_in(dir.path);
    for (const std::string& input : inputs) produced.erase(input);
    for (const std::string& output : produced) support::check_golden(read_bytes(dir.path / output), expected / output);
    std::set<std::string> wanted = names_in(expected);
    wanted.erase("status");
    wanted.erase("stdout");
    EXPECT_EQ(produced, wanted) << "the run's folder holds other files than its outputs";
    // The input is read, never written.
    for (const std::string& input : inputs) EXPECT_EQ(read_bytes(dir.path / input), read_bytes(run / input)) << input;
}

INSTANTIATE_TEST_SUITE_P(path_cmd, golden, testing::ValuesIn(support::case_folders(golden_dir())),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// --- exit statuses ---

struct StatusCase {
    std::vector<std::string> args;
    int status;
    std::string err;  // the start of standard error; a usage error is the whole line
};

TEST(exit_status, fits_does_not_fit_unreadable_unwritable_and_bad_usage) {
    Scratch dir;
    copy_fixture("clsf_files", "input.cls", dir.path, "part.cls");
    fs::copy_file(source_dir() / "examples" / "sample.cls", dir.path / "sample.cls");
    fs::copy_file(source_dir() / "examples" / "machines.toml", dir.path / "machines.toml");
    fs::create_directories(dir.path / "folder");
    const std::string try_help = " (try 'qivk path --help')\n";
    const StatusCase cases[] = {
        // FSQV-80KR reaches every record of the sample inside its limits.
        {{"path", "clsf", "-m", "FSQV-80KR", "sample.cls"}, 0, ""},
        {{"path", "clsf", "-m", "2", "part.cls"}, 3, ""},       // line 14 lies past A's travel
        // A row of the machines file: its A travels only -30..30, and the sample tilts to 40.
        {{"path", "clsf", "--machines", "machines.toml", "-m", "Головка AC", "sample.cls"}, 3, ""},
        {{"path", "nc", "-m", "2", "part.cls"}, 0, ""},          // read as NC: no axis words, A0 C0 throughout
        {{"path", "clsf", "-m", "2", "missing.cls"}, 1, "qivk path: cannot read 'missing.cls': "},
        {{"path", "clsf", "-m", "2", "folder"}, 1, "qivk path: cannot read 'folder': "},
        {{"path", "clsf", "-m", "2", "part.cls", "--csv", "nowhere/rows.csv"}, 1, "qivk path: cannot write 'nowhere/rows.csv': "},
        {{"path", "clsf", "-m", "2", "part.cls", "--html", "folder"}, 1, "qivk path: cannot write 'folder': "},
        {{"path", "clsf", "-m", "2", "part.cls", "--json", "./part.cls"}, 2,
         "qivk path: --json './part.cls': the input file; it is never overwritten" + try_help},
        {{"path"}, 2, "qivk path: clsf|nc: required" + try_help},
        {{"path", "cls", "-m", "2", "part.cls"}, 2, "qivk path: clsf|nc 'cls': must be 'clsf' or 'nc'" + try_help},
        {{"path", "clsf", "part.cls"}, 2, "qivk path: -m: required" + try_help},
        {{"path", "clsf", "-m", "2"}, 2, "qivk path: FILE: required" + try_help},
        {{"path", "clsf", "-m", "2", "a.cls", "b.cls"}, 2, "qivk path: FILE 'b.cls': one only, this is a second" + try_help},
        {{"path", "clsf", "-m", "0", "part.cls"}, 2,
         "qivk path: -m '0': kinematic type 99 has no machine model to follow a path with" + try_help},
        {{"path", "clsf", "-m", "none", "part.cls"}, 2,
         "qivk path: -m 'none': kinematic type -1 has no machine model to follow a path with" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--solution", "3"}, 2,
         "qivk path: --solution '3': kinematic type 0 has solutions 1..2" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--solution", "1.5"}, 2,
         "qivk path: --solution '1.5': expected 1, 2, 3 or 4" + try_help},
        {{"path", "nc", "-m", "2", "part.cls", "--solution", "1"}, 2,
         "qivk path: --solution '1': clsf only: NC rows have no solutions" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--csv", "-", "--json", "-"}, 2,
         "qivk path: --csv - and --json -: give one, not both" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--csv", "x.csv", "--json", "./x.csv"}, 2,
         "qivk path: --json './x.csv': the same file as --csv" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--svg", "-"}, 2,
         "qivk path: --svg '-': needs a path; only --csv and --json go to standard output" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--csv="}, 2, "qivk path: --csv '': needs a path or '-'" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--start", "1", "2"}, 2, "qivk path: --start: needs 3 values" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--start", "0", "inf", "0"}, 2,
         "qivk path: --start 'inf': not a finite number" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "--max-step", "-1"}, 2,
         "qivk path: --max-step '-1': expected a number of degrees, 0 or more" + try_help},
        {{"path", "clsf", "-m", "2", "part.cls", "-j", "0"}, 2,
         "qivk path: -j '0': expected a whole number of threads from 1 to 256" + try_help},
    };
    for (const StatusCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += " " + a;
        SCOPED_TRACE("qivk" + joined);
        const support::Outcome r = qivk(c.args, dir.path);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 2 || c.err.back() == '\n') EXPECT_EQ(r.err, c.err);
        else EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        if (c.status == 0 || c.status == 3) EXPECT_NE(r.out.find(c.status == 0 ? "Verdict: fits" : "Verdict: does not fit"), std::string::npos);
        else EXPECT_EQ(r.out, "");
    }
    // Nothing was written beside the inputs, and they are as they were.
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"folder", "machines.toml", "part.cls", "sample.cls"}));
    EXPECT_EQ(read_bytes(dir.path / "part.cls"), read_bytes(golden_dir() / "clsf_files" / "input.cls"));
}

// --start, --max-step and -j reach the analysis: the same rows on one thread and on four, and the
// move from the start counted.
TEST(options, start_step_and_threads) {
    Scratch dir;
    copy_fixture("clsf_files", "input.cls", dir.path, "part.cls");
    const std::vector<std::string> base = {"path", "clsf", "-m", "2", "part.cls", "--csv", "-"};
    auto rows = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        const support::Outcome r = qivk(args, dir.path);
        EXPECT_EQ(r.status, 3) << r.err;
        return r.out;
    };
    EXPECT_EQ(rows({"-j", "1"}), rows({"-j", "4"}));
    const std::vector<std::string> plain = lines_of(rows({}));
    ASSERT_GE(plain.size(), 3u);
    // The first row is the pole: with a start its C is the start's, and the step to it counts.
    const std::vector<std::string> started = lines_of(rows({"--start", "0", "0", "-90", "--max-step", "1"}));
    ASSERT_EQ(started.size(), plain.size());
    EXPECT_EQ(started[1], "3,0.00000000,0.00000000,1.00000000,0.00000000,0.00000000,-90.00000000,1,pole");
    EXPECT_EQ(plain[1].substr(plain[1].rfind(',') + 1), "pole");
    // The three values follow the option whatever they look like, also behind "--start=".
    EXPECT_EQ(lines_of(rows({"--max-step=1", "--start=0", "0", "-90"})), started);
    // With a step of 1 degree allowed, every move of the sweep is a jump.
    for (std::size_t n = 2; n + 1 < started.size(); ++n) EXPECT_NE(started[n].find("jump"), std::string::npos) << started[n];
}

// --- the NC rows ---

TEST(nc_rows, one_row_per_piece_with_the_conversions_angles) {
    Scratch dir;
    copy_fixture("nc_stdout", "input.nc", dir.path);
    const support::Outcome r = qivk({"path", "nc", "-m", "Variaxis-630", "input.nc", "--csv", "-"}, dir.path);
    EXPECT_EQ(r.status, 3);  // N70 takes A to -125, past A's travel
    const std::vector<std::string> rows = lines_of(r.out);
    ASSERT_EQ(rows.size(), 1u + 16u);  // the header, 15 lines, one of them in two pieces
    EXPECT_EQ(rows[0], "line,i,j,k,a,b,c,solution,flags");
    struct Expected {
        std::size_t row;
        const char* line_a_c;  // line, then A and C as the conversion holds them
        const char* flags;
    };
    const Expected expected[] = {
        {4, "4,-20.00000000,30.00000000", "jump"},
        {7, "7,-20.00000000,65.00000000", ""},          // G91: C30 + 10 + 10 + (N30) 15
        {9, "9,-35.00000000,65.00000000", ""},          // ";A5" is a comment
        {10, "10,-125.00000000,65.00000000", "limit+jump"},
        {12, "12,-30.00000000,90.00000000", ""},        // the long line's first piece
        {13, "12,-30.00000000,90.00000000", ""},        // its second piece: "C5)" still in the comment
        {14, "13,-30.00000000,90.00000000", ""},        // "(C0)"
    };
    for (const Expected& e : expected) {
        std::vector<std::string> fields;
        std::istringstream in(rows[e.row]);
        for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
        if (rows[e.row].back() == ',') fields.push_back("");
        ASSERT_EQ(fields.size(), 9u) << rows[e.row];
        EXPECT_EQ(fields[0] + "," + fields[4] + "," + fields[6], e.line_a_c) << rows[e.row];
        EXPECT_EQ(fields[7], "") << "NC rows have no solution";
        EXPECT_EQ(fields[8], e.flags) << rows[e.row];
    }
}

// --- outputs arrive whole or not at all ---

#if !defined(_WIN32)
mode_t mode_of(const fs::path& path) {
    struct stat s {};
    EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
    return s.st_mode & 07777;
}

// A private file stays private: every output replaces its file with that file's permission bits,
// and through a link the file linked to keeps its bits and the link stays.
TEST(outputs, every_output_keeps_the_permission_bits_of_the_file_it_replaces) {
    Scratch dir;
    copy_fixture("clsf_files", "input.cls", dir.path, "part.cls");
    fs::create_directory(dir.path / "real");
    const struct {
        const char* option;
        const char* name;
        mode_t mode;
        bool through_link;
    } outputs[] = {{"--csv", "rows.csv", 0600, false}, {"--json", "summary.json", 0640, true},
                   {"--svg", "picture.svg", 0600, true}, {"--html", "page.html", 0604, false}};
    std::vector<std::string> args = {"path", "clsf", "-m", "2", "part.cls"};
    for (const auto& o : outputs) {
        const fs::path file = o.through_link ? dir.path / "real" / o.name : dir.path / o.name;
        write_bytes(file, "old\n");
        ASSERT_EQ(::chmod(file.c_str(), o.mode), 0);
        if (o.through_link) fs::create_symlink(fs::path("real") / o.name, dir.path / o.name);
        args.insert(args.end(), {o.option, o.name});
    }
    const support::Outcome r = qivk(args, dir.path);
    EXPECT_EQ(r.status, 3) << r.err;
    for (const auto& o : outputs) {
        SCOPED_TRACE(o.name);
        const fs::path file = o.through_link ? dir.path / "real" / o.name : dir.path / o.name;
        EXPECT_NE(read_bytes(file), "old\n");
        EXPECT_EQ(mode_of(file), o.mode);
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(dir.path / o.name)), o.through_link);
    }
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"page.html", "part.cls", "picture.svg", "real", "rows.csv", "summary.json"}));
    EXPECT_EQ(names_in(dir.path / "real"), (std::set<std::string>{"picture.svg", "summary.json"}));
}

// A file that exists but cannot be replaced is refused with the reason it cannot, in one line.
TEST(outputs, an_existing_file_that_cannot_be_replaced_is_refused_with_its_reason) {
    Scratch dir;
    copy_fixture("clsf_files", "input.cls", dir.path, "part.cls");
    const support::Outcome r = qivk({"path", "clsf", "-m", "2", "part.cls", "--json", "/proc/version"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("qivk path: cannot write '/proc/version': ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("\n"), r.err.size() - 1) << r.err;
    // It exists: whatever the reason, it is not that there is no such file.
    EXPECT_NE(r.err, "qivk path: cannot write '/proc/version': No such file or directory\n");
}
#endif

TEST(outputs, a_failed_run_leaves_every_destination_as_it_was) {
    Scratch dir;
    copy_fixture("clsf_files", "input.cls", dir.path, "part.cls");
    write_bytes(dir.path / "rows.csv", "old rows\n");
    // The input cannot be read: the old file stays, and no temporary is left beside it.
    support::Outcome r = qivk({"path", "clsf", "-m", "2", "missing.cls", "--csv", "rows.csv", "--svg", "new.svg"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_bytes(dir.path / "rows.csv"), "old rows\n");
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"part.cls", "rows.csv"}));

    if (portable::FULL_DEVICE != nullptr) {
        // One output cannot be written: none of the others takes its place either.
        r = qivk({"path", "clsf", "-m", "2", "part.cls", "--csv", "rows.csv", "--json", portable::FULL_DEVICE}, dir.path);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(std::string("qivk path: writing failed for '") + portable::FULL_DEVICE + "': ", 0), 0u) << r.err;
        EXPECT_EQ(read_bytes(dir.path / "rows.csv"), "old rows\n");
        EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"part.cls", "rows.csv"}));
        // Standard output that refuses the rows is a failure, not a result.
        r = qivk({"path", "clsf", "-m", "2", "part.cls", "--csv", "-"}, dir.path, portable::FULL_DEVICE);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("qivk path: cannot write the standard output: ", 0), 0u) << r.err;
    }

    // A finished run replaces the old file whole.
    r = qivk({"path", "clsf", "-m", "2", "part.cls", "--csv", "rows.csv"}, dir.path);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(read_bytes(dir.path / "rows.csv").rfind("line,i,j,k,a,b,c,solution,flags\n", 0), 0u);
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"part.cls", "rows.csv"}));
}

}  // namespace
