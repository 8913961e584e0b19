// Runs the built qivk as a user would and checks what it prints and how it exits.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/portable.h"
#include "run_qivk.h"

namespace {

using support::Outcome;

// Splits at whitespace, so a case line can hold neither an argument with blanks nor a separate
// empty one. An empty option value is written joined instead: "--to=" stays one word.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Nine of the twelve angle slots, for results where only the first solution is filled. The zeros
// are unsigned, so a case that prints -0.00000000 in these slots has to spell them out.
constexpr const char* ZEROS_9 =
    "0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000";

// One solve call and the two lines it must print. The first line is both slot fields joined by a
// blank, twelve numbers in all, and the second is axis. They are compared as text, so the sign of
// a zero and the last decimal count.
struct RawCase {
    const char* args;
    const char* slots_0_to_2;  // followed by slots 3..11, spelled out where not all zero
    const char* slots_3_to_11;
    // The vector line: for angles the given vector scaled to length 1, for vector the computed
    // one. With 3 0 4 the length is 5, so 0.60000000 0.00000000 0.80000000 is expected.
    const char* axis;
};

// Pins the numbers digit by digit, including results such as 90.00000154 where a round 90 might be
// expected. A change in the arithmetic that moves the eighth decimal fails here.
TEST(qivk_solve, raw_output_is_two_lines_of_fixed_decimals) {
    // Three slots make one solution. For type 7 and 0.6 0 0.8 the first is 36.86989827 0
    // 90.00000154 and the second has the opposite tilt with the last angle half a turn on,
    // -36.86989827 0 270.00000461; the other six slots stay zero.
    const RawCase cases[] = {
        {"--type 0 --to angles 0 0 1", "0.00000000 0.00000000 90.00000154",
         "-0.00000000 0.00000000 270.00000461 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000",
         "0.00000000 0.00000000 1.00000000"},
        {"--type 7 --to angles 0.6 0 0.8", "36.86989827 0.00000000 90.00000154",
         "-36.86989827 0.00000000 270.00000461 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000",
         "0.60000000 0.00000000 0.80000000"},
        {"--type 0 --to vector -45 0 30", "-45.00000000 0.00000000 30.00000000", ZEROS_9,
         "-0.35355338 0.61237243 0.70710679"},
        {"--type 0 --to vector 0 0 77", "0.00000000 0.00000000 77.00000000", ZEROS_9,
         "0.00000000 -0.00000000 1.00000000"},
        {"--type 8 --to angles 0 -0.6 0.8", "323.13010787 0.00000000 0.00000000",
         "-36.86989827 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000",
         "0.00000000 -0.60000000 0.80000000"},
        {"--type 4 --to vector 30 45 0", "30.00000000 45.00000000 0.00000000", ZEROS_9,
         "0.61237243 -0.49999999 0.61237245"},
        // type 9 has no model: zero angles and the conditioned vector, or (0, 0, 1) to vector
        {"--type 9 --to angles 3 0 4", "0.00000000 0.00000000 0.00000000", ZEROS_9,
         "0.60000000 0.00000000 0.80000000"},
        {"--type 9 --to vector 1 2 3", "1.00000000 2.00000000 3.00000000", ZEROS_9,
         "0.00000000 0.00000000 1.00000000"},
        // 99 and every negative type take the spherical transform
        {"--type 99 --to angles 3 0 4", "36.86989827 0.00000000 1.00000000", ZEROS_9,
         "0.60000000 0.00000000 0.80000000"},
        {"--type 99 --to angles 0 0 -1", "180.00000307 0.00000000 1.00000000", ZEROS_9,
         "0.00000000 0.00000000 -1.00000000"},
        {"--type -1 --to angles 0 -1 0", "90.00000154 270.00000461 1.00000000", ZEROS_9,
         "0.00000000 -1.00000000 0.00000000"},
        {"--type -7 --to vector 90 0 5", "90.00000000 0.00000000 1.00000000", ZEROS_9,
         "1.00000000 0.00000000 0.00000003"},
        {"-m 0 --to vector -30 0 0", "30.00000000 180.00000307 1.00000000", ZEROS_9,
         "-0.49999999 -0.00000000 0.86602541"},
        {"-m 17 --to angles 0 -1 0", "90.00000154 270.00000461 1.00000000", ZEROS_9,
         "0.00000000 -1.00000000 0.00000000"},
        // -m uses the row's type: row 11 is type 4, row 1 type 7
        {"-m 11 --to angles 0.5 -0.5 0.7071067811865476", "30.00000051 35.26439028 0.00000000", ZEROS_9,
         "0.50000000 -0.50000000 0.70710678"},
        {"-m 1 --to angles 0.6 0 0.8", "36.86989827 0.00000000 90.00000154",
         "-36.86989827 0.00000000 270.00000461 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000",
         "0.60000000 0.00000000 0.80000000"},
        // options in any order, negative numbers are values
        {"0.6 0 0.8 --raw --to angles --type 7", "36.86989827 0.00000000 90.00000154",
         "-36.86989827 0.00000000 270.00000461 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000 0.00000000",
         "0.60000000 0.00000000 0.80000000"},
        {"--to vector -.5 -0 -30 --type 0", "-0.50000000 -0.00000000 -30.00000000", ZEROS_9,
         "0.00436327 0.00755740 0.99996192"},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.args);
        std::vector<std::string> args = words(c.args);
        // The command has to come before its options, and the case lines leave it out.
        args.insert(args.begin(), "solve");
        // Cases that place --raw themselves, to test it between other arguments, must not get a
        // second one. The rest get it at the end.
        if (std::string(c.args).find("--raw") == std::string::npos) args.push_back("--raw");
        Outcome r = run_qivk(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, std::string(c.slots_0_to_2) + " " + c.slots_3_to_11 + "\n" + c.axis + "\n");
    }
}

// A name typed with another mixture of Cyrillic and Latin letters must select the same row as its
// number. Comparing two runs keeps the expected numbers out of this test.
TEST(qivk_solve, machine_by_look_alike_name_is_the_machine_by_number) {
    // -m stands last and still lacks its value, so appending either the name or the row number
    // completes the call.
    const std::vector<std::string> base = {"solve", "--to", "angles", "0.6", "0.8", "0", "--raw", "-m"};
    const std::pair<const char*, const char*> cases[] = {
        {"Сферические", "0"},  // all Cyrillic
        {"Cфepичeckиe", "0"},  // mostly Latin
        {"ВФ-5ВС", "8"},
        {"РФП-6К", "13"},
        {"Клеп. авт. Ipac", "16"},
    };
    for (const auto& [name, row] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> by_name = base, by_row = base;
        by_name.push_back(name);
        by_row.push_back(row);
        Outcome a = run_qivk(by_name), b = run_qivk(by_row);
        // Checked before the outputs are compared, because two refused calls would both print
        // nothing and look equal.
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.err, "");
        EXPECT_EQ(a.out, b.out);
    }
}

// The input of the first run is that of the first raw case with the type 0 machine in place of
// --type 0, so the same twelve numbers appear here as four rows of three: slots 0 to 2 are
// solution 1, slots 3 to 5 are solution 2, and the unused ones are printed as zeros.
TEST(qivk_solve, default_output_is_a_table) {
    Outcome r = run_qivk({"solve", "-m", "Variaxis-630", "--to", "angles", "0", "0", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "machine 2 \"Variaxis-630\": kinematic type 0, to angles\n"
              "Solution             A             B             C\n"
              "       1    0.00000000    0.00000000   90.00000154\n"
              "       2   -0.00000000    0.00000000  270.00000461\n"
              "       3    0.00000000    0.00000000    0.00000000\n"
              "       4    0.00000000    0.00000000    0.00000000\n"
              "                     i             j             k\n"
              "Vector      0.00000000    0.00000000    1.00000000\n");

    // The spherical transform has one solution, so its table has a single row with its own column
    // names. The radius is printed as 1 although 5 was given, and k comes out as 0.00000003, not a
    // plain zero.
    r = run_qivk({"solve", "--type", "99", "--to", "vector", "90", "0", "5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "spherical transform (type 99), to vector\n"
              "                 Theta           Phi             r\n"
              "Angles     90.00000000    0.00000000    1.00000000\n"
              "                     i             j             k\n"
              "Vector      1.00000000    0.00000000    0.00000003\n");
}

// A refused solve call. The message holds only the middle of the error line; the test adds the
// command name before it and the help hint after it.
struct ErrorCase {
    const char* args;
    const char* message;
};

TEST(qivk_solve, bad_input_is_one_line_naming_the_argument_and_status_2) {
    // A wrong count of numbers is reported for the group as X Y Z, but a bad number under its own
    // name, which depends on the direction and type: i, j, k for a vector, A or C for angles, Phi
    // for type 99. A repeated option is named as spelled the second time, so -m 0 --machine 1
    // blames --machine. An option at the end of the line has no value, while --to= has an empty
    // one, and -- right after --type is taken as its value.
    const ErrorCase cases[] = {
        {"-m foo --to angles 0 0 1", "-m 'foo': no such machine; 'qivk machines' lists them"},
        {"-m 18 --to angles 0 0 1", "-m '18': no such machine; 'qivk machines' lists them"},
        {"-m Variaxis --to angles 0 0 1", "-m 'Variaxis': no such machine; nearest: 'Variaxis-630'"},
        {"--type 0 --to angles 0 0", "X Y Z: expected 3 numbers, got 2"},
        {"--type 0 --to angles 0 0 1 1", "X Y Z: expected 3 numbers, got 4"},
        {"--type 0 --to angles abc 0 1", "i 'abc': not a finite number"},
        {"--type 0 --to angles 0 1e999 1", "j '1e999': not a finite number"},
        {"--type 0 --to angles 0 0 nan", "k 'nan': not a finite number"},
        {"--type 0 --to vector inf 0 0", "A 'inf': not a finite number"},
        {"--type 0 --to vector 0 0 1.5x", "C '1.5x': not a finite number"},
        {"--type 99 --to vector 0 -inf 0", "Phi '-inf': not a finite number"},
        {"--type 0 --to vector -nan 0 0", "A '-nan': not a finite number"},
        {"--type 0 --to angles 0 0 1 --bogus", "option '--bogus': unknown"},
        {"--type 0 --to angles 0 0 1 --bogus=1", "option '--bogus': unknown"},
        {"--type 0 --to angles 0 0 1 -x", "option '-x': unknown"},
        {"--type 0 --to angles 0 0 1 --raw=yes", "--raw: takes no value"},
        {"--type 0 0 0 1", "--to: required"},
        {"--type 0 --to sideways 0 0 1", "--to 'sideways': must be 'angles' or 'vector'"},
        {"--type 0 0 0 1 --to", "--to: needs a value"},
        {"--type 0 --to angles --to vector 0 0 1", "--to: given twice"},
        {"--type abc --to angles 0 0 1", "--type 'abc': not an integer"},
        {"--type 1.5 --to angles 0 0 1", "--type '1.5': not an integer"},
        {"--type 99999999999 --to angles 0 0 1", "--type '99999999999': not an integer"},
        {"--to angles 0 0 1 --type", "--type: needs a value"},
        {"--type 0 --type 1 --to angles 0 0 1", "--type: given twice"},
        {"-m 0 -m 1 --to angles 0 0 1", "-m: given twice"},
        {"-m 0 --machine 1 --to angles 0 0 1", "--machine: given twice"},
        {"--type 0 -m 2 --to angles 0 0 1", "--type and -m: give one, not both"},
        {"--to angles 0 0 1", "--type T or -m MACHINE: required"},
        {"--type 0 --to angles 0 0 1 --raw --format json", "--raw and --format json: give one, not both"},
        {"--type 0 --to angles 0 0 1 --format yaml", "--format 'yaml': must be 'text' or 'json'"},
        {"--type 0 --to= 0 0 1", "--to '': must be 'angles' or 'vector'"},
        {"--type 0 --to angles --format= 0 0 1", "--format '': must be 'text' or 'json'"},
        {"--type -- --to angles 0 0 1", "--type '--': not an integer"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.args);
        std::vector<std::string> args = words(c.args);
        args.insert(args.begin(), "solve");
        Outcome r = run_qivk(args);
        EXPECT_EQ(r.status, 2);
        // Nothing may reach standard output on a refusal, so a program reading it does not mistake
        // part of a result for an answer.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string("qivk solve: ") + c.message + " (try 'qivk solve --help')\n");
    }
}

// Help that was asked for is a result, not an error, so it goes to standard output and standard
// error stays empty.
TEST(qivk, help_goes_to_stdout_with_status_0) {
    // In the second case the machine name is unknown and two numbers are missing, yet --help still
    // wins over both errors.
    const std::vector<std::string> cases[] = {
        {"solve", "--help"},
        {"solve", "-m", "nonsense", "--help", "1"},
        {"machines", "--help"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        Outcome r = run_qivk(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; the rest of the help text is free to change.
        EXPECT_EQ(r.out.rfind("usage: qivk " + args[0], 0), 0u) << r.out;
    }
}

// Cyrillic letters take two bytes each in UTF-8. Padding by bytes would pull the columns after
// such a name to the left, which the rows with Cyrillic names would show.
TEST(qivk_machines, table_aligned_by_characters_not_bytes) {
    Outcome r = run_qivk({"machines"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One heading and 18 rows. It must stop the test on failure, because the lines below are read
    // by index up to 18.
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[0], "Row  Name             Type  Field 1        Field 2        Field 3");
    EXPECT_EQ(lines[1], "  0  Cферическиe        99  Theta 0..180   Phi 0..360     -");
    EXPECT_EQ(lines[2], "  1  MAG3ex              7  A -110..110    -              C -360..360");
    EXPECT_EQ(lines[12], " 11  >ФП-14В7            4  A -21.5..21.5  B -21.5..21.5  -");
    EXPECT_EQ(lines[17], " 16  Kлеп. авт. Ipac     8  A -180..180    -              -");
    // A row without axes shows a dash in each field column.
    EXPECT_EQ(lines[18], " 17  none               -1  -              -              -");
}

TEST(qivk_machines, failed_write_is_reported) {
    // The test needs a device that accepts opening but refuses the data; where the platform has
    // none it is skipped, not passed.
    if (portable::FULL_DEVICE == nullptr) GTEST_SKIP() << "no device that refuses writes on this platform";
    Outcome r = run_qivk({"machines"}, portable::FULL_DEVICE);
    // Status 1 is a failure while running; status 2 is kept for a wrong command line, as in the
    // test below.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qivk machines: cannot write the standard output\n");
}

// machines takes no operands, so even a valid row number is refused and not used as a filter.
TEST(qivk_machines, arguments_other_than_help_are_refused) {
    Outcome r = run_qivk({"machines", "7"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qivk machines: argument '7': unexpected (try 'qivk machines --help')\n");
}

}  // namespace
