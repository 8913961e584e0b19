// qivk's command line as a whole: one grammar and one error line for every command, JSON output,
// and how the tool fails when its module or its output does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/portable.h"
#include "support/scratch.h"
#include "run_qivk.h"

namespace fs = std::filesystem;

namespace {

using support::Outcome;
using support::Scratch;

// Environment variables set (or unset) for the programs this test starts, restored afterwards.
class Environment {
public:
    // Remembers the current value before changing it; an empty optional removes the variable.
    // Setting one name several times is allowed and stores one entry for each call.
    void set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since the pointer from getenv may no longer
        // be valid once the environment is modified.
        saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
        if (value) portable::set_env(name, *value);
        else portable::unset_env(name);
    }
    ~Environment() {
        // Undone newest first, so that a name set more than once ends at its original value. After
        // unset, then chosen.log, the entries are the original and "not set"; going backwards
        // restores "not set" first and the original last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) portable::set_env(it->first.c_str(), *it->second);
            else portable::unset_env(it->first.c_str());
        }
    }

private:
    // Name and previous value, in the order of the calls. An empty optional means the variable did
    // not exist, which is different from an empty value.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Every place the module looks for its dialog file, pointed at folder (or unset).
void dialog_search_in(Environment& env, const fs::path& folder) {
    // These are removed, so a setting on the machine running the tests cannot lead the module to
    // another dialog file.
    for (const char* name : {"UGII_SITE_DIR", "UGII_VENDOR_DIR", "USER_UFUN", "UGII_INITIAL_UFUN_DIR", "UGII_TMP_DIR"})
        env.set(name, std::nullopt);
    env.set("UGII_USER_DIR", folder.string() + "/");
    env.set("HOME", folder.string());
    env.set("QIV_SYSLOG", "");
}

// A call and the error it must give. It serves both the usage errors with status 2 and the failed
// writes with status 1.
struct UsageCase {
    // Kept as separate arguments, not one line to be split, so that an argument may contain
    // blanks.
    std::vector<std::string> args;
    std::string line;  // the whole line on standard error
};

// One bad call of each command, each reported in the one pattern with status 2 and no output.
TEST(qivk_grammar, every_command_reports_usage_errors_in_one_pattern) {
    // As long as no known command is recognised, the error and its hint name plain qivk; after
    // that they name the command, as in "qivk solve: ... (try 'qivk solve --help')".
    const UsageCase cases[] = {
        {{"frobnicate"}, "qivk: command 'frobnicate': unknown (try 'qivk --help')"},
        {{"--frobnicate"}, "qivk: option '--frobnicate': unknown (try 'qivk --help')"},
        {{"machines", "7"}, "qivk machines: argument '7': unexpected (try 'qivk machines --help')"},
        {{"machines", "--format", "xml"}, "qivk machines: --format 'xml': must be 'text', 'json' or 'toml' (try 'qivk machines --help')"},
        {{"solve", "-m", "foo", "--to", "angles", "0", "0", "1"},
         "qivk solve: -m 'foo': no such machine; 'qivk machines' lists them (try 'qivk solve --help')"},
        {{"clsf", "-m", "mag3", "part.cls"}, "qivk clsf: -m 'mag3': no such machine; nearest: 'MAG3ex' (try 'qivk clsf --help')"},
        {{"nc", "-m", "2", "-j", "x", "prog.nc"},
         "qivk nc: -j 'x': expected a whole number of threads from 1 to 256 (try 'qivk nc --help')"},
        {{"dialog", "--script"}, "qivk dialog: --script: needs a value (try 'qivk dialog --help')"},
        {{"dialog", "--bogus"}, "qivk dialog: option '--bogus': unknown (try 'qivk dialog --help')"},
        {{"angles", "-m", "2", "0", "0", "-inf"}, "qivk angles: K '-inf': not a finite number (try 'qivk angles --help')"},
        {{"vector", "-m", "2", "-q", "0", "0", "0"}, "qivk vector: option '-q': unknown (try 'qivk vector --help')"},
        {{"line", "-m", "2", "--to", "up", "A=1"}, "qivk line: --to 'up': must be 'angles' or 'vector' (try 'qivk line --help')"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome r = run_qivk(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.line + "\n");
    }
}

// Each spelling of the same request gives the same answer.
TEST(qivk_grammar, option_spellings_and_operand_forms_are_equivalent) {
    // The reference call. Its first number is negative, so the variants also check that -0.6 is
    // not read as an option.
    const std::vector<std::string> plain = {"solve", "-m", "1", "--to", "angles", "-0.6", "0", "0.8", "--raw"};
    // Covers a value joined to the short option, the long option with a blank or an equals sign, a
    // machine name in other letter case or look-alike letters, options between the numbers, and --
    // to end the options.
    const std::vector<std::vector<std::string>> same = {
        {"solve", "-m1", "--to", "angles", "-0.6", "0", "0.8", "--raw"},
        {"solve", "--machine", "1", "--to=angles", "-0.6", "0", "0.8", "--raw"},
        {"solve", "--machine=MAG3EX", "--to", "angles", "--raw", "--", "-0.6", "0", "0.8"},
        {"solve", "-0.6", "--raw", "0", "-m", "маg3ех", "--to", "angles", "0.8"},  // Cyrillic м, а, е, х
    };
    const Outcome expected = run_qivk(plain);
    // Without a successful reference the loop would compare failures with each other, and empty
    // outputs would match.
    ASSERT_EQ(expected.status, 0) << expected.err;
    for (const auto& args : same) {
        SCOPED_TRACE(args[1] + " " + args[2]);
        Outcome r = run_qivk(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected.out);
    }

    Outcome a = run_qivk({"angles", "-m2", "--", "0.6", "0", "0.8"});
    Outcome b = run_qivk({"angles", "--machine=variaxis-630", "0.6", "0", "0.8"});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // The listing must show the name as the catalogue writes it, not the lower-case spelling typed
    // in the second call.
    EXPECT_NE(a.out.find("Variaxis-630>"), std::string::npos) << a.out;
}

TEST(qivk_grammar, version_and_help_of_every_command) {
    for (const char* command : {"", "machines", "solve", "clsf", "nc", "path", "dialog", "angles", "vector", "line"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args;
        // The entry without characters stands for qivk with no command, so no argument is added
        // for it.
        if (*command != '\0') args.push_back(command);
        args.push_back("--version");
        Outcome v = run_qivk(args);
        EXPECT_EQ(v.status, 0);
        EXPECT_EQ(v.out, std::string("qivk ") + QIV_VERSION + "\n");

        // Replaces --version, the last argument, and keeps the command in front of it.
        args.back() = "--help";
        Outcome h = run_qivk(args);
        EXPECT_EQ(h.status, 0);
        EXPECT_EQ(h.err, "");
        // The blank after the command makes the match end at a whole word, so the usage of a
        // longer command name would not pass.
        const std::string usage = *command != '\0' ? std::string("usage: qivk ") + command + " " : "usage: qivk COMMAND";
        EXPECT_EQ(h.out.rfind(usage, 0), 0u) << h.out;
        EXPECT_NE(h.out.find("-h,--help"), std::string::npos) << h.out;
    }
}

// A help or a result that did not reach the output is a failure, named after its command.
TEST(qivk_grammar, output_that_cannot_be_written_fails_under_the_command_name) {
    // Needs a device that can be opened but refuses the data, which not every platform offers.
    if (portable::FULL_DEVICE == nullptr) GTEST_SKIP() << "no device that refuses writes on this platform";
    const UsageCase cases[] = {
        {{"--help"}, "qivk: cannot write the standard output"},
        {{"solve", "--help"}, "qivk solve: cannot write the standard output"},
        {{"machines", "--format", "json"}, "qivk machines: cannot write the standard output"},
        {{"angles", "-m", "2", "0", "0", "1"}, "qivk angles: cannot write the standard output"},
        {{"line", "-m", "1", "--to", "vector", "A=10"}, "qivk line: cannot write the standard output"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.line);
        Outcome r = run_qivk(c.args, portable::FULL_DEVICE);
        // The calls themselves are valid, so the status is 1 and the line carries no hint to the
        // help.
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.line + "\n");
    }
}

TEST(qivk_json, machines_lists_every_row_with_its_axes) {
    Outcome r = run_qivk({"machines", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json rows = nlohmann::json::parse(r.out).at("machines");
    // Stops the test if rows are missing, because the checks below use fixed indexes up to 17.
    ASSERT_EQ(rows.size(), 18u);
    // The number given for a row must equal its place in the array, since that number is what -m
    // accepts.
    for (std::size_t n = 0; n < rows.size(); ++n) EXPECT_EQ(rows[n].at("number"), n);
    EXPECT_EQ(rows[0].at("name"), "Cферическиe");
    EXPECT_EQ(rows[0].at("kinematic_type"), 99);
    EXPECT_EQ(rows[14].at("name"), "AGP630-800b");
    // The whole array is compared, so an additional axis or key would fail too. The only axis of
    // this row lies in REAL_1, which shows that the field name is not just the position in the
    // array.
    EXPECT_EQ(rows[14].at("axes"), nlohmann::json::parse(R"([{"field": "REAL_1", "label": "B", "min": -360.0, "max": 360.0}])"))
        << rows[14];
    EXPECT_EQ(rows[11].at("axes").size(), 2u);
    EXPECT_EQ(rows[11].at("axes")[1].at("min"), -21.5);
    // A row without axes gives an empty array, not null or a missing key, so a reader can loop
    // over it without a special case.
    EXPECT_EQ(rows[17].at("axes"), nlohmann::json::array());
    EXPECT_EQ(rows[17].at("kinematic_type"), -1);
}

// Rebuilds the raw text from the JSON numbers and compares it with a real --raw run, which ties
// the two formats together without fixed expected numbers.
TEST(qivk_json, solve_gives_the_raw_numbers_as_objects) {
    Outcome j = run_qivk({"solve", "--type", "7", "--to", "angles", "0.6", "0", "0.8", "--format", "json"});
    Outcome raw = run_qivk({"solve", "--type", "7", "--to", "angles", "0.6", "0", "0.8", "--raw"});
    ASSERT_EQ(j.status, 0) << j.err;
    const nlohmann::json out = nlohmann::json::parse(j.out);
    // The key is present but null when the call gave a type instead of a machine.
    EXPECT_EQ(out.at("machine"), nullptr);
    EXPECT_EQ(out.at("kinematic_type"), 7);
    EXPECT_EQ(out.at("to"), "angles");
    ASSERT_EQ(out.at("solutions").size(), 4u);
    std::string printed;
    char number[32];
    for (const auto& s : out.at("solutions"))
        for (const char* key : {"a", "b", "c"}) {
            // A blank goes before each number but the first, for which printed is still empty.
            // Four solutions of a, b and c give the twelve numbers of the first raw line.
            std::snprintf(number, sizeof number, printed.empty() ? "%.8f" : " %.8f", s.at(key).get<double>());
            printed += number;
        }
    printed += "\n";
    for (const char* key : {"i", "j", "k"}) {
        // The vector starts a new line, so i has no blank before it. Here printed is no longer
        // empty, so the key decides.
        std::snprintf(number, sizeof number, *key == 'i' ? "%.8f" : " %.8f", out.at("vector").at(key).get<double>());
        printed += number;
    }
    EXPECT_EQ(printed + "\n", raw.out);

    Outcome m = run_qivk({"solve", "-m", "0", "--to", "vector", "-30", "0", "0", "--format", "json"});
    ASSERT_EQ(m.status, 0) << m.err;
    const nlohmann::json spherical = nlohmann::json::parse(m.out);
    EXPECT_EQ(spherical.at("machine"), nlohmann::json::parse(R"({"number": 0, "name": "Cферическиe"})"));
    EXPECT_EQ(spherical.at("model"), "spherical");
    // The spherical transform has one solution, and the JSON leaves out the zero slots that --raw
    // prints after it.
    EXPECT_EQ(spherical.at("solutions").size(), 1u);
}

// Runs the same calculation as text and as JSON, then puts the text together again from the JSON
// parts.
TEST(qivk_json, one_calculation_gives_listing_messages_and_fields) {
    Outcome text = run_qivk({"angles", "-m", "2", "0.6", "0", "0.8", "--fields"});
    Outcome j = run_qivk({"angles", "-m", "2", "0.6", "0", "0.8", "--format", "json"});
    ASSERT_EQ(j.status, 0) << j.err;
    const nlohmann::json out = nlohmann::json::parse(j.out);
    const std::string listing = out.at("listing");
    // The text output is the listing, a line end, then the fields.
    ASSERT_EQ(text.out.compare(0, listing.size() + 1, listing + "\n"), 0) << text.out;
    std::string fields;
    char line[64];
    // Nine fields, REAL_0 to REAL_8, each on a line of its own with eight decimals as --fields
    // prints them.
    for (int n = 0; n < 9; ++n) {
        std::snprintf(line, sizeof line, "REAL_%d %.8f\n", n, out.at("fields").at("REAL_" + std::to_string(n)).get<double>());
        fields += line;
    }
    // Comparing the complete text also proves that nothing follows the last field.
    EXPECT_EQ(listing + "\n" + fields, text.out);
    EXPECT_EQ(out.at("messages"), nlohmann::json::array());

    // With the listing off the module's warnings would be boxes; the line command keeps it on,
    // so a Cyrillic listing arrives as UTF-8 in the JSON text.
    Outcome l = run_qivk({"line", "-m", "1", "--to", "vector", "A=10; C=45", "--format", "json"});
    ASSERT_EQ(l.status, 0) << l.err;
    EXPECT_NE(nlohmann::json::parse(l.out).at("listing").get<std::string>().find("MAG3ex> (A10.00000  C45.00000)"),
              std::string::npos);
}

// The module that cannot find or read its dialog file calculates and converts nothing: that is
// a failure, said in one line, as in qivk dialog.
TEST(qivk_module, one_calculation_fails_when_the_module_cannot_start) {
    Scratch scratch;
    const std::string part = (scratch.path / "part.cls").string();
    // The unnamed stream is closed at the end of the statement, so the text is on disk before a
    // program is started to read it.
    std::ofstream(part) << "GOTO/1,2,3,0,0,1\n";
    const fs::path malformed = scratch.path / "malformed";
    fs::create_directories(malformed / "application");
    // The file is found at the place the module searches, but its second line is no valid entry.
    // This is the "cannot read" case; the folder "none" stays empty and is the "cannot find" case.
    std::ofstream(malformed / "application" / "qiv_kinematics.dlg") << "dialog x\nbogus LINE 1 - nothing\n";
    for (const fs::path& folder : {scratch.path / "none", malformed}) {
        fs::create_directories(folder);
        // Created anew for each folder, so its destructor restores the variables before the next
        // folder is set.
        Environment env;
        dialog_search_in(env, folder);
        // clsf and nc write to standard output through -o -, so the check for empty output also
        // covers converted text. Their input exists and is readable, which leaves the dialog file
        // as the cause of the failure.
        const std::vector<std::string> calls[] = {
            {"angles", "-m", "2", "0", "0", "1"},
            {"vector", "-m", "2", "0", "0", "0"},
            {"line", "-m", "2", "--to", "angles", "0 0 1"},
            {"clsf", "-m", "2", part, "-o", "-"},
            {"nc", "-m", "2", part, "-o", "-"},
        };
        for (const auto& args : calls) {
            SCOPED_TRACE(folder.filename().string() + " " + args[0]);
            Outcome r = run_qivk(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            // Only the start of the message is fixed, because the two folders fail for different
            // reasons.
            EXPECT_NE(r.err.find("qivk " + args[0] + ": the module did not open its dialog"), std::string::npos) << r.err;
        }
    }
}

// The host's system log used to be appended to one shared file in the temporary folder.
TEST(qivk_module, system_log_leaves_nothing_in_the_temporary_folder) {
    Scratch scratch;
    Environment env;
    // Removes a log path that the surroundings may have set, so that this run shows the behaviour
    // without one.
    env.set("QIV_SYSLOG", std::nullopt);
    // TMPDIR is the usual name on POSIX systems, TEMP and TMP on Windows. With all three pointing
    // at the scratch folder, a stray temporary file would land where the check below finds it.
    env.set("TMPDIR", scratch.path.string());
    env.set("TEMP", scratch.path.string());
    env.set("TMP", scratch.path.string());
    Outcome r = run_qivk({"angles", "-m", "2", "0", "0", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(scratch.path));

    const fs::path log = scratch.path / "chosen.log";
    env.set("QIV_SYSLOG", log.string());
    r = run_qivk({"angles", "-m", "2", "0", "0", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // file_size throws if the file does not exist, so a log that was not created fails the test as
    // well as an empty one.
    EXPECT_GT(fs::file_size(log), 0u);

    // A log file that cannot be written: the answer still comes, the loss is one line and a failure.
    const Outcome answer = r;
    // The folder "gone" is not created, so opening the log fails with "No such file or directory".
    const fs::path lost = scratch.path / "gone" / "chosen.log";
    env.set("QIV_SYSLOG", lost.string());
    r = run_qivk({"angles", "-m", "2", "0", "0", "1"});
    EXPECT_EQ(r.status, 1);
    // Compared with the output of the previous run, copied before r was overwritten: losing the
    // log must change the status but not the answer.
    EXPECT_EQ(r.out, answer.out);
    EXPECT_EQ(r.err, "qivk angles: cannot write the system log " + lost.string() + ": No such file or directory\n");
}

TEST(qivk_dialog, script_that_is_a_folder_is_refused) {
    Scratch scratch;
    Outcome r = run_qivk({"dialog", "--script", scratch.path.string()});
    // An unusable script counts as a wrong argument, hence status 2 and the hint to the help.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qivk dialog: --script '" + scratch.path.string() + "': a folder, not a file (try 'qivk dialog --help')\n");

    r = run_qivk({"dialog", "--script", (scratch.path / "missing.qivk").string()});
    EXPECT_EQ(r.status, 2);
    // For a missing file only the part up to the reason is fixed; the wording of the reason is
    // left open.
    EXPECT_NE(r.err.find("qivk dialog: --script '" + (scratch.path / "missing.qivk").string() + "': "), std::string::npos)
        << r.err;
}

}  // namespace
