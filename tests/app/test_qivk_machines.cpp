// qivk with a machines file of one's own: --machines FILE or QIV_MACHINES on every command, the
// rows it adds, the catalogue written back as a file, and a bad file refused by every command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/machines_scratch.h"
#include "run_qivk.h"

namespace fs = std::filesystem;
using support::Outcome;

namespace {

// Row 18 has geometry, which the module takes no notice of.
constexpr const char* TWO_MACHINES =
    "[[machine]]\nname = \"Станок BC\"\nmodel = 3\naxes.B = { min = -30, max = 110, on = \"head\", point = [0, 0, 150] }\n"
    "axes.C = { min = -360, max = 360, on = \"table\", point = [0, 0, 0] }\n\n"
    "[[machine]]\nname = \"DMU-35M\"\nmodel = 3\naxes.B = { min = -20, max = 100 }\naxes.C = { min = -360, max = 360 }\n";

// Rows 18 and 19.
constexpr const char* GEOMETRY_MACHINES = R"toml(
[[machine]]
name = "Trunnion AC"
model = 0
axes.A = { min = -120.0, max = 30.0, on = "table", point = [0.0, 0.0, -80.0] }
axes.C = { min = -360.0, max = 360.0, on = "table", point = [10.0, 0.0, 0.5] }
linear = { X = [-400.0, 400.0], Z = [-500.0, 0.0] }
tool_length = 100.0
tool_lengths = { "7" = 120.0, "2" = 85.5 }

[[machine]]
name = "TCP only"
model = 3
axes.B = { min = -30, max = 110 }
axes.C = { min = -360, max = 360 }
[machine.post]
program_start = ["%", "G21"]
decimals_linear = 3
)toml";

// Each test writes a small machines file with the inherited file(name, text), passes the returned
// path to run_qivk through the option or the environment, and checks the exit status and the exact
// text on both output streams. The expected numbers rest on the built-in catalogue ending at row
// 17, so the first added machine is row 18; a longer built-in list would shift them throughout
// these tests.
class qivk_machines_file : public MachinesScratch {};

TEST_F(qivk_machines_file, lists_the_added_rows_and_the_replaced_one_in_place) {
    const std::string machines = file("m.toml", TWO_MACHINES);
    Outcome r = run_qivk({"machines", "--machines", machines});
    ASSERT_EQ(r.status, 0) << r.err;
    // DMU-35M comes second in the file, yet it takes row 15: an entry whose name is already in the
    // catalogue replaces that row and keeps its number.
    EXPECT_NE(r.out.find("\n 15  DMU-35M             3  -              B -20..100     C -360..360\n"), std::string::npos) << r.out;
    // The name column is 20 characters wide, counted in characters and not bytes: "Станок BC" has
    // 9 characters (15 bytes in UTF-8) and is followed by 11 blanks.
    EXPECT_NE(r.out.find("\n 18  Станок BC           3  -              B -30..110     C -360..360\n"), std::string::npos) << r.out;
    // Two entries, one of them a replacement, add one row, so 18 must be the last.
    EXPECT_EQ(r.out.find("\n 19 "), std::string::npos);
    Outcome json = run_qivk({"machines", "--format", "json", "--machines", machines});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"number\": 18,\n      \"name\": \"Станок BC\""), std::string::npos) << json.out;
}

// The written catalogue, read back, is the same catalogue and writes the same text again.
TEST_F(qivk_machines_file, the_toml_format_reads_back_to_the_same_catalogue) {
    for (const char* machines : {TWO_MACHINES, GEOMETRY_MACHINES}) {
        // The variable stays set for the rest of the round: runs without the option read this
        // original file, and those with --machines read the rewritten one.
        portable::set_env("QIV_MACHINES", file("m.toml", machines));
        Outcome written = run_qivk({"machines", "--format", "toml"});
        ASSERT_EQ(written.status, 0) << written.err;
        const std::string again = file("again.toml", written.out);
        Outcome rewritten = run_qivk({"machines", "--format", "toml", "--machines", again});
        ASSERT_EQ(rewritten.status, 0) << rewritten.err;
        EXPECT_EQ(rewritten.out, written.out);
        // Equal TOML texts alone would not show a value lost in the first writing, since both
        // would lack it. Here the JSON of the rewritten file is held against that of the original,
        // which still comes from QIV_MACHINES.
        EXPECT_EQ(run_qivk({"machines", "--format", "json", "--machines", again}).out,
                  run_qivk({"machines", "--format", "json"}).out);
    }
}

// Under a row with geometry, the listing shows it; JSON gives it whole, and only on such rows.
TEST_F(qivk_machines_file, shows_the_geometry_of_the_rows_that_have_it) {
    const std::string machines = file("m.toml", GEOMETRY_MACHINES);
    Outcome r = run_qivk({"machines", "--machines", machines});
    ASSERT_EQ(r.status, 0) << r.err;
    // One search spans all the rows, so no line can slip in between, such as a geometry line under
    // row 17. The order is the listing's, not the file's: C comes before A, and tool 2 before tool
    // 7. Y has no range in the file and is left out.
    EXPECT_NE(r.out.find("\n 17  none               -1  -              -              -\n"
                         " 18  Trunnion AC         0  A -120..30     -              C -360..360\n"
                         "     C table (10, 0, 0.5), A table (0, 0, -80); tool length 100; tool lengths 2: 85.5, 7: 120; "
                         "no TCP; X -400..400, Z -500..0\n"
                         " 19  TCP only            3  -              B -30..110     C -360..360\n"
                         "     TCP\n"
                         "     post: program_start 2 lines, decimals_linear 3\n"),
              std::string::npos)
        << r.out;

    Outcome json = run_qivk({"machines", "--format", "json", "--machines", machines});
    ASSERT_EQ(json.status, 0) << json.err;
    // The parsed document is a temporary, so the array is copied out of it. The copy is const, and
    // operator[] on a const object requires the key to exist; that is why a key expected to be
    // absent is tested with contains().
    const nlohmann::json rows = nlohmann::json::parse(json.out)["machines"];
    EXPECT_FALSE(rows[17].contains("geometry"));
    const nlohmann::json& trunnion = rows[18]["geometry"];
    EXPECT_EQ(trunnion["mounted"], true);
    EXPECT_EQ(trunnion["axes"][0], nlohmann::json::parse(R"({"axis": "C", "direction": [0.0, 0.0, 1.0], "on": "table",
                                                              "point": [10.0, 0.0, 0.5]})"));
    EXPECT_EQ(trunnion["axes"][1]["axis"], "A");
    EXPECT_EQ(trunnion["tool_length"], 100.0);
    EXPECT_EQ(trunnion["tool_lengths"], nlohmann::json::parse(R"({"2": 85.5, "7": 120.0})"));
    EXPECT_EQ(trunnion["tcp"], false);
    // Unlike the listing, JSON keeps the axis without a range, as null.
    EXPECT_EQ(trunnion["linear"], nlohmann::json::parse(R"({"X": [-400.0, 400.0], "Y": null, "Z": [-500.0, 0.0]})"));
    EXPECT_EQ(trunnion["post"]["tcp_on"], "G43.4 H{tool}");  // the defaults, written out
    const nlohmann::json& tcp_only = rows[19]["geometry"];
    EXPECT_EQ(tcp_only["mounted"], false);
    // An axis given by its limits alone still gets its direction from the model, while the
    // mounting it lacks is null.
    EXPECT_EQ(tcp_only["axes"][1], nlohmann::json::parse(R"({"axis": "B", "direction": [0.0, 1.0, 0.0], "on": null, "point": null})"));
    EXPECT_EQ(tcp_only["tool_length"], nullptr);
    EXPECT_EQ(tcp_only["tcp"], true);
    EXPECT_EQ(tcp_only["post"]["program_start"], nlohmann::json::parse(R"(["%", "G21"])"));
    EXPECT_EQ(tcp_only["post"]["decimals_linear"], 3);
}

// The module the one-shot commands run reads the file qivk checked: row 18 computes there, its
// geometry left alone.
TEST_F(qivk_machines_file, the_module_offers_the_files_rows_too) {
    const std::string machines = file("m.toml", TWO_MACHINES);
    // The name is matched without regard to case, Cyrillic letters included, and printed as the
    // file spells it. The three numbers stand for A, B and C; model 3 has no A, so only B10 and
    // C20 are shown.
    Outcome r = run_qivk({"vector", "--machines", machines, "-m", "станок bc", "0", "10", "20"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Станок BC> ( B10.00000 C20.00000) -> ("), std::string::npos) << r.out;
    // A conversion converts with the row's model.
    Outcome clsf = run_qivk({"clsf", "--machines", machines, "-m", "18", file("part.cls", "GOTO/1,2,3,0,0,1\n"), "-o", "-"});
    ASSERT_EQ(clsf.status, 0) << clsf.err;
    // The header carries the row's model, 3, not the row number 18 given to -m.
    EXPECT_NE(clsf.out.find("$$ Machine 3 / Methods 1"), std::string::npos) << clsf.out;
    // Without the file there is no row 18. This holds only while QIV_MACHINES does not name a file
    // that adds one.
    Outcome without = run_qivk({"vector", "-m", "18", "0", "0", "1"});
    EXPECT_EQ(without.status, 2);
}

// qivk --machines FILE COMMAND ..., as the README and the example file show it: the same as the
// option after the command, for every command.
TEST_F(qivk_machines_file, before_the_command_for_every_command) {
    // The clsf output starts with the date, so two runs in different seconds would differ without
    // a fixed one.
    portable::set_env("SOURCE_DATE_EPOCH", "1700000000");
    const std::string machines = file("m.toml", TWO_MACHINES);
    const std::string part = file("part.cls", "GOTO/1,2,3,0,0,1\n");
    const std::string program = file("part.nc", "G1 B10 C20\n");
    const std::string script = file("s.script", "list 18\nset TYPE 0\ntext REAL_1 10\napply\ncancel\n");
    const std::vector<std::vector<std::string>> commands = {
        {"machines"},
        {"solve", "-m", "18", "--to", "angles", "0", "0", "1"},
        {"angles", "-m", "18", "0", "0", "1"},
        {"vector", "-m", "станок bc", "0", "10", "20"},
        {"line", "-m", "18", "--to", "vector", "B=1"},
        {"clsf", "-m", "18", part, "-o", "-"},
        {"nc", "-m", "18", program, "-o", "-"},
        {"path", "clsf", "-m", "18", part},
        {"dialog", "--script", script},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> before = {"--machines", machines};
        before.insert(before.end(), args.begin(), args.end());
        std::vector<std::string> after = args;
        // The trailing option is also written in its joined form, so the loop compares both the
        // two positions and the two spellings.
        after.insert(after.end(), {"--machines=" + machines});
        const Outcome a = run_qivk(before);
        const Outcome b = run_qivk(after);
        // Checked first on its own, because two runs failing alike would pass the comparisons
        // below.
        EXPECT_EQ(a.status, 0) << a.err;
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.out, b.out);
        EXPECT_EQ(a.err, b.err);
    }
    // A second --machines is an error even when it names the same file.
    Outcome twice = run_qivk({"--machines", machines, "machines", "--machines", machines});
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, "qivk machines: --machines: given twice (try 'qivk machines --help')\n");
    portable::unset_env("SOURCE_DATE_EPOCH");
}

TEST_F(qivk_machines_file, the_option_wins_over_qiv_machines) {
    // This file would be refused if it were read, so status 0 shows that the option keeps the
    // variable's file from being loaded.
    portable::set_env("QIV_MACHINES", file("bad.toml", "x = 1\n"));
    Outcome r = run_qivk({"machines", "--machines", file("m.toml", TWO_MACHINES)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Станок BC"), std::string::npos);
}

// One line, FILE:LINE:COLUMN: problem, and status 2, whatever the command; nothing is done.
TEST_F(qivk_machines_file, a_bad_file_is_refused_by_every_command) {
    const std::string bad = file("bad.toml", "[[machine]]\nname = \"Станок BC\"\nmodel = 3\naxes.A = { min = 0, max = 1 }\n");
    const std::string part = file("part.nc", "G1 A10 C20\n");
    // The rows asked for are built-in ones, so the refusal does not depend on using the bad entry.
    // The dialog is given an NC program as its script: getting the same message shows that the
    // machines file is checked before the script is run.
    const std::vector<std::vector<std::string>> commands = {
        {"machines"},
        {"machines", "--format", "toml"},
        {"solve", "--type", "1", "--to", "angles", "0", "0", "1"},
        {"angles", "-m", "1", "0", "0", "1"},
        {"vector", "-m", "1", "0", "0", "0"},
        {"line", "-m", "1", "--to", "vector", "A=1"},
        {"nc", "-m", "1", part, "-o", "-"},
        {"dialog", "--script", part},
    };
    // The position is that of the axis letter: axes.A stands on the fourth line, and "axes." fills
    // columns 1 to 5, which puts A in column 6.
    const std::string message = bad + ":4:6: axis 'A' is not an axis of model 3 (its axes: B and C)\n";
    // Taken by value, since the option is appended to each command.
    for (std::vector<std::string> args : commands) {
        SCOPED_TRACE(args[0]);
        args.push_back("--machines");
        args.push_back(bad);
        Outcome r = run_qivk(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, message);
        EXPECT_EQ(r.out, "");
    }
    portable::set_env("QIV_MACHINES", bad);
    Outcome from_environment = run_qivk({"machines"});
    EXPECT_EQ(from_environment.status, 2);
    EXPECT_EQ(from_environment.err, message);
    portable::unset_env("QIV_MACHINES");
    Outcome missing = run_qivk({"machines", "--machines", (dir / "gone.toml").string()});
    EXPECT_EQ(missing.status, 2);
    // With no place in a file to point to, the message starts with the command's name instead and
    // ends with the system's reason.
    EXPECT_EQ(missing.err, "qivk machines: cannot read the machines file '" + (dir / "gone.toml").string() +
                               "': No such file or directory\n");
}

}  // namespace
