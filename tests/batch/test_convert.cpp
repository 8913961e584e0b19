#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "batch_files.h"
#include "clsf_frame.h"
#include "convert.h"
#include "cp1251.h"
#include "kinematics.h"

namespace {

using namespace batch_test;

constexpr const char* SEPARATOR = "$$ =====================================================================\n";
constexpr const char* FORMAT_LINE =
    "$$ FORMAT = $$       A1         B1         C1      |       A2         B2         C2 \n";
constexpr int VARIAXIS = 0;  // kinematic type 0: A and C axes
constexpr int SPHERICAL = -1;
struct Conversion {
    int result;  // the count of lines, or -1 when the conversion failed
    std::string output;
    std::string messages;  // standard error
};

using converter = ConversionResult (*)(const ConversionOptions&, const std::filesystem::path&, const std::filesystem::path&);

ConversionOptions options(int kinematic_type, int direction) {
    ConversionOptions o;
    o.kinematic_type = kinematic_type;
    o.direction = direction;
    o.date_text = EPOCH_DATE_TEXT;
    return o;
}

Conversion convert(converter run, int kinematic_type, int direction, const std::string& input) {
    Scratch dir;
    write_bytes(dir.file("in"), input);
    testing::internal::CaptureStderr();
    const ConversionResult r = run(options(kinematic_type, direction), dir.file("in"), dir.file("in.log"));
    const int result = r.status == ConversionStatus::done ? r.lines : -1;
    std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_bytes(dir.file("in")), input) << "the input must never change";
    return {result, read_text(dir.file("in.log")), messages};
}

// Five lines: date, machine and direction, separator, column heads, separator. The date is right
// only for runs that had EPOCH in the environment.
std::string clsf_header(int kinematic_type, int direction) {
    return std::string(EPOCH_DATE_LINE) + "$$ Machine " + std::to_string(kinematic_type) + " / Methods " +
           std::to_string(direction) + " \n" + SEPARATOR + FORMAT_LINE + SEPARATOR;
}

// Four lines, the number that clsf_body strips from the end. The callers write the column bar
// inside minima and maxima themselves.
std::string clsf_trailer(const char* minima, const char* maxima) {
    return std::string(SEPARATOR) + "$$ MIN = " + minima + "\n$$ MAX = " + maxima + "\n" + SEPARATOR;
}

// The body of a CLSF conversion: what lies between the header and the four trailer lines.
std::string clsf_body(const std::string& output, int kinematic_type) {
    // The header is built for TO_ANGLES, so only conversions in that direction can be taken apart
    // here. On a mismatch the whole output is returned behind a marker, which makes the comparison
    // fail and show what was written.
    std::string header = clsf_header(kinematic_type, TO_ANGLES);
    if (output.compare(0, header.size(), header) != 0) return "<no header>\n" + output;
    std::size_t end = output.size();
    // Steps back one line per turn. end stands just past a line end, and end - 2 skips that line
    // end before searching for the one before it: in "a\nb\n" end goes from 4 to 2, the start of
    // "b". If no line end is left, npos + 1 wraps to 0, which the check below reports as a missing
    // trailer.
    for (int n = 0; n < 4 && end > header.size(); ++n) end = output.rfind('\n', end - 2) + 1;
    if (end < header.size() || output.compare(end, std::string(SEPARATOR).size(), SEPARATOR) != 0)
        return "<no trailer>\n" + output;
    return output.substr(header.size(), end - header.size());
}

// Both solutions for the axis (0.6, 0, 0.8) on type 0: A 36.87 with C 90, and A -36.87 with C 270.
// The leading blank belongs to the annotation, which shows where an input line has no line end of
// its own.
constexpr const char* AXIS_06_0_08 = " $$  36.86989827  0.00000000  90.00000154  |  -36.86989827  0.00000000  270.00000461\n";

// ---------------------------------------------------------------------------------------------
// CLSF edge cases: one row per case, the whole body compared.

struct ClsfCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and '_'.
    const char* id;
    int kinematic_type;
    std::string input;
    std::string body;
    // Lines copied without an annotation count as well.
    int count;
};

class clsf_cases : public testing::TestWithParam<ClsfCase> {};

// The messages must be empty even for records that cannot be converted: an axis with inf or nan is
// copied in silence and is not an error.
TEST_P(clsf_cases, body_and_count) {
    const ClsfCase& c = GetParam();
    if (cr_hidden_by_text_mode(c.input)) GTEST_SKIP() << CR_HIDDEN;
    Conversion r = convert(convert_clsf_file, c.kinematic_type, TO_ANGLES, c.input);
    EXPECT_EQ(r.result, c.count);
    EXPECT_EQ(clsf_body(r.output, c.kinematic_type), c.body);
    EXPECT_EQ(r.messages, "");
}

// 55 characters of record and 145 commas make 200, and the line end follows. Cut after 127
// characters, it leaves a second piece of 73 commas and the line end.
const std::string record_200 = "GOTO/1.0000,2.0000,3.0000,0.6000000,0.0000000,0.8000000" + std::string(145, ',') + "\n";

// In an annotated line each line end character turns into a blank and the annotation follows, so
// two blanks stand before "$$" after "\n" and three after "\r\n". Lines without an annotation keep
// their bytes, CR included. A record needs six readable, finite numbers to be annotated; with
// fewer it is copied.
INSTANTIATE_TEST_SUITE_P(
    table, clsf_cases,
    testing::Values(
        ClsfCase{"goto_annotated", VARIAXIS, "GOTO/1.0,2.0,3.0,0.6,0.0,0.8\n", "GOTO/1.0,2.0,3.0,0.6,0.0,0.8 " + std::string(AXIS_06_0_08), 1},
        ClsfCase{"from_and_gohome_annotated", VARIAXIS, "FROM/0,0,100,0.6,0,0.8\nGOHOME/0,0,100,0.6,0,0.8\n",
                 "FROM/0,0,100,0.6,0,0.8 " + std::string(AXIS_06_0_08) + "GOHOME/0,0,100,0.6,0,0.8 " + AXIS_06_0_08, 2},
        ClsfCase{"slashes_and_blanks_read_as_separators", VARIAXIS, "GOTO/1 2/3, 0.6 ,0 0.8\n",
                 "GOTO/1 2/3, 0.6 ,0 0.8 " + std::string(AXIS_06_0_08), 1},
        ClsfCase{"position_only_copied_and_counted", VARIAXIS, "GOTO/1.0,2.0,3.0\n", "GOTO/1.0,2.0,3.0\n", 1},
        ClsfCase{"blank_before_record_word_copied", VARIAXIS, " GOTO/1,2,3,0.6,0,0.8\n", " GOTO/1,2,3,0.6,0,0.8\n", 1},
        ClsfCase{"lower_case_record_word_copied", VARIAXIS, "goto/1,2,3,0.6,0,0.8\n", "goto/1,2,3,0.6,0,0.8\n", 1},
        ClsfCase{"other_records_copied", VARIAXIS, "RAPID\nFEDRAT/MMPM,250.0000\n$$ GOTO/1,2,3,0,0,1\n",
                 "RAPID\nFEDRAT/MMPM,250.0000\n$$ GOTO/1,2,3,0,0,1\n", 3},
        ClsfCase{"infinite_axis_copied_and_counted", VARIAXIS, "GOTO/1,2,3,inf,0,1\n", "GOTO/1,2,3,inf,0,1\n", 1},
        ClsfCase{"nan_axis_copied_and_counted", VARIAXIS, "GOTO/1,2,3,0,nan,1\n", "GOTO/1,2,3,0,nan,1\n", 1},
        ClsfCase{"overflowing_position_copied", VARIAXIS, "GOTO/1e999,2,3,0,0,1\n", "GOTO/1e999,2,3,0,0,1\n", 1},
        // "%lf" takes an exponent that breaks off as part of its number, but no "0x" without digits.
        ClsfCase{"broken_off_exponents_read_as_lf_reads_them", VARIAXIS, "GOTO/1e,2,3E+,0.6,0,0.8e-\n",
                 "GOTO/1e,2,3E+,0.6,0,0.8e- " + std::string(AXIS_06_0_08), 1},
        ClsfCase{"hex_prefix_alone_copied", VARIAXIS, "GOTO/0x,2,3,0.6,0,0.8\n", "GOTO/0x,2,3,0.6,0,0.8\n", 1},
        // A Ctrl-Z ends nothing: inputs are read in binary mode.
        ClsfCase{"ctrl_z_is_a_byte_like_any_other", VARIAXIS, "GOTO/1,2,3,0.6,0,0.8\n\x1a\nGOTO/1,2,3,0.6,0,0.8\x1a\n",
                 "GOTO/1,2,3,0.6,0,0.8 " + std::string(AXIS_06_0_08) + "\x1a\nGOTO/1,2,3,0.6,0,0.8\x1a " + AXIS_06_0_08, 3},
        ClsfCase{"last_line_without_line_end", VARIAXIS, "RAPID\nGOTO/1,2,3,0.6,0,0.8",
                 "RAPID\nGOTO/1,2,3,0.6,0,0.8" + std::string(AXIS_06_0_08), 2},
        // The copied last line is closed so that the trailer keeps its own lines.
        ClsfCase{"last_copied_line_without_line_end_is_closed", VARIAXIS, "GOTO/1,2,3,0.6,0,0.8\nEND-OF-PATH",
                 "GOTO/1,2,3,0.6,0,0.8 " + std::string(AXIS_06_0_08) + "END-OF-PATH\n", 2},
        ClsfCase{"crlf_both_ends_blanked_others_kept", VARIAXIS, "RAPID\r\nGOTO/1,2,3,0.6,0,0.8\r\n",
                 "RAPID\r\nGOTO/1,2,3,0.6,0,0.8  " + std::string(AXIS_06_0_08), 2},
        // The first 127 characters hold six numbers and get the annotation; the rest of the record
        // follows as a line of its own.
        ClsfCase{"record_of_200_characters_is_two_lines", VARIAXIS, record_200,
                 record_200.substr(0, 127) + AXIS_06_0_08 + record_200.substr(127), 2},
        // Theta, Phi, r in the first three columns; A2..C2 are the zeros nobody writes.
        ClsfCase{"spherical_columns", SPHERICAL, "GOTO/0,0,0,3,0,4\n",
                 "GOTO/0,0,0,3,0,4  $$  36.86989827  0.00000000  1.00000000  |  0.00000000  0.00000000  0.00000000\n", 1}),
    [](const testing::TestParamInfo<ClsfCase>& info) { return std::string(info.param.id); });

// With no line to track, the trailer shows the values the tracking starts from: minima at a large
// positive number and maxima at its negative, so that the first line replaces both.
TEST(clsf_conversion, empty_input_gives_header_and_starting_trailer) {
    Conversion r = convert(convert_clsf_file, 7, TO_ANGLES, "");
    EXPECT_EQ(r.result, 0);
    const char* minima = "999999.99900000 999999.99900000 999999.99900000  | 999999.99900000 999999.99900000 999999.99900000";
    const char* maxima =
        "-999999.99900000 -999999.99900000 -999999.99900000  | -999999.99900000 -999999.99900000 -999999.99900000";
    EXPECT_EQ(r.output, clsf_header(7, TO_ANGLES) + clsf_trailer(minima, maxima));
}

// The angle set is never cleared: lines before the first record track zeros, lines after it the
// latest record's angles; unconverted records leave the columns alone.
TEST(clsf_conversion, minima_and_maxima_track_every_line) {
    Conversion r = convert(convert_clsf_file, VARIAXIS, TO_ANGLES,
                           "RAPID\nGOTO/0,0,0,0.6,0,0.8\nGOTO/0,0,0,0,-1,0\nGOTO/0,0,0,inf,0,1\nEND-OF-PATH\n");
    EXPECT_EQ(r.result, 5);
    // RAPID comes before the first record and tracks zeros, which is why the largest A2 is 0
    // although both records give a negative A2. The axis (0, -1, 0) gives the 90.00000154 in A,
    // and (0.6, 0, 0.8) the 90.00000154 and 270.00000461 in C. The record with inf changes nothing
    // but still counts, hence the result of 5.
    std::string trailer = clsf_trailer(
        "0.00000000 0.00000000 0.00000000  | -90.00000154 0.00000000 0.00000000",
        "90.00000154 0.00000000 90.00000154  | 0.00000000 0.00000000 270.00000461");
    // The sizes are unsigned, so with an output shorter than the trailer the subtraction below
    // would wrap and substr would throw.
    ASSERT_GE(r.output.size(), trailer.size());
    EXPECT_EQ(r.output.substr(r.output.size() - trailer.size()), trailer);
}

// Direction 5 is neither of the two constants: the header prints the numbers it was given as they
// are.
TEST(clsf_conversion, header_names_type_and_direction) {
    Conversion r = convert(convert_clsf_file, -1, 5, "");
    EXPECT_EQ(r.output.substr(0, r.output.find(SEPARATOR)),
              std::string(EPOCH_DATE_LINE) + "$$ Machine -1 / Methods 5 \n");
}

// ---------------------------------------------------------------------------------------------
// NC programs: the angles each line leaves the machine at, checked through the vector the solver
// gives for them, so that these cases test the G90/G91 and word rules alone. B does not move the
// tool of this A-C machine; the record reader's tests see it.

struct NcCase {
    const char* id;
    // Each line carries its own line end, and the lines are joined with nothing between them. Only
    // the last may go without one.
    std::vector<std::string> lines;
    std::vector<std::vector<double>> abc;  // A, B, C after each line
};

// Builds the output line expected for given angles. The vector comes from the same solver the
// converter is compared against, so a wrong formula would go unnoticed here;
// vectors_of_the_ac_model covers that with numbers of its own.
std::string nc_line(int kinematic_type, std::string line, const std::vector<double>& abc) {
    AngleSet angles{};
    angles.slot[0] = abc[0];
    angles.slot[1] = abc[1];
    angles.slot[2] = abc[2];
    ToolAxis axis{};
    if (kinematic_type >= 0) solve_kinematics(kinematic_type, TO_VECTOR, angles, axis);
    else spherical_transform(TO_VECTOR, angles, axis);
    // CR and LF each become one blank, so "%\r\n" is followed by two blanks before the annotation
    // starts.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    char annotation[128];
    std::snprintf(annotation, sizeof annotation, "                  $$  %.8f  %.8f  %.8f \n", axis.i, axis.j, axis.k);
    return line + annotation;
}

class nc_cases : public testing::TestWithParam<NcCase> {};

TEST_P(nc_cases, angles_per_line) {
    const NcCase& c = GetParam();
    // Lines and angles are paired by index below, so tables of unequal length have to stop the
    // test here.
    ASSERT_EQ(c.lines.size(), c.abc.size());
    std::string input;
    std::string expected;
    for (std::size_t n = 0; n < c.lines.size(); ++n) {
        input += c.lines[n];
        expected += nc_line(VARIAXIS, c.lines[n], c.abc[n]);
    }
    if (cr_hidden_by_text_mode(input)) GTEST_SKIP() << CR_HIDDEN;
    // The whole program is converted in one run because the angles and the G90/G91 mode carry over
    // from line to line.
    Conversion r = convert(convert_nc_program, VARIAXIS, TO_VECTOR, input);
    EXPECT_EQ(r.result, static_cast<int>(c.lines.size()));
    EXPECT_EQ(r.output, expected);
}

INSTANTIATE_TEST_SUITE_P(
    table, nc_cases,
    testing::Values(
        NcCase{"starts_absolute_at_zero", {"N10 G0 X10\n", "N20 A30\n", "N30 C40\n", "N40 X5\n"},
               {{0, 0, 0}, {30, 0, 0}, {30, 0, 40}, {30, 0, 40}}},
        NcCase{"incremental_steps_then_absolute", {"G91\n", "A10\n", "A10\n", "A10\n", "G90\n", "A5\n"},
               {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {30, 0, 0}, {5, 0, 0}}},
        NcCase{"mode_applies_to_own_line", {"A20\n", "G91 A10\n", "C5\n"}, {{20, 0, 0}, {30, 0, 0}, {30, 0, 5}}},
        NcCase{"last_g_word_wins", {"G90 G91 A10\n", "A10\n", "G91 G90 A10\n"}, {{10, 0, 0}, {20, 0, 0}, {10, 0, 0}}},
        NcCase{"g90_point_zero_counts_g91_point_one_does_not", {"G91\n", "G90.0 A7\n", "G91.1 A7\n"},
               {{0, 0, 0}, {7, 0, 0}, {7, 0, 0}}},
        NcCase{"first_g_without_run_hides_all", {"GX G91\n", "A10\n", "A10\n"}, {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}}},
        NcCase{"g_with_blank_and_signed_words", {"G 91\n", "A -5\n", "A -5 C 2\n"}, {{0, 0, 0}, {-5, 0, 0}, {-10, 0, 2}}},
        // Comments read as blanks: the words behind them count, the words in them do not.
        NcCase{"words_behind_a_comment_count", {"A10 C20\n", "(CUT) C30\n", "(FACE) A-30. C45.\n", "(CHECK) C180.\n"},
               {{10, 0, 20}, {10, 0, 30}, {-30, 0, 45}, {-30, 0, 180}}},
        NcCase{"words_in_comments_do_not", {"A10 C20\n", "(G91 FACE) A5 ; C99\n", "A7 (C1) C2\n", "B3 ;G91 B9\n", "A1\n"},
               {{10, 0, 20}, {5, 0, 20}, {7, 0, 2}, {7, 3, 2}, {1, 3, 2}}},
        NcCase{"blanked_not_deleted", {"A(x)10\n", "G(;)91\n", "A5\n", "G90 A1(x)2 B(y) -3 C-(z)4\n"},
               {{10, 0, 0}, {10, 0, 0}, {15, 0, 0}, {1, -3, 0}}},
        NcCase{"comment_ends_at_first_close_or_line_end", {"(A1 (B2) C3)\n", "A4 (OPEN B5\n", "B6) C7\n", "C8 ) A9\n"},
               {{0, 0, 3}, {4, 0, 3}, {4, 6, 7}, {9, 6, 8}}},
        // A comment open at the end of a 127-character piece goes on into the next piece of the line.
        NcCase{"comment_goes_on_into_the_next_piece",
               {"A1 (" + std::string(123, 'x'), "B2 C3) A4\n", "C5 ;" + std::string(123, 'y'), "B7 G91\n", "A6\n",
                "A2 " + std::string(124, ' '), "(B8)\n"},
               {{1, 0, 0}, {4, 0, 0}, {4, 0, 5}, {4, 0, 5}, {6, 0, 5}, {2, 0, 5}, {2, 0, 5}}},
        NcCase{"unreadable_run_keeps_value", {"A10\n", "A-.+\n", "A+ C.\n"}, {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}}},
        NcCase{"only_first_occurrence_of_a_letter", {"A10 A20\n"}, {{10, 0, 0}}},
        NcCase{"blank_lines_comments_crlf_and_no_last_line_end", {"\n", "%\r\n", "(TOOL 5)\r\n", "A15"},
               {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {15, 0, 0}}},
        NcCase{"ctrl_z_ends_nothing", {"A10\n", "\x1a\n", "A20\x1a\n"}, {{10, 0, 0}, {10, 0, 0}, {20, 0, 0}}}),
    [](const testing::TestParamInfo<NcCase>& info) { return std::string(info.param.id); });

// An NC copy has neither header nor trailer, so no lines in means no bytes out.
TEST(nc_conversion, empty_input_gives_empty_output) {
    Conversion r = convert(convert_nc_program, VARIAXIS, TO_VECTOR, "");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.output, "");
}

// Values by hand from the A-C model's to-vector formulas (i = sin A sin C, j = -sin A cos C,
// k = cos A), with 90 degrees taken through the system's pi.
TEST(nc_conversion, vectors_of_the_ac_model) {
    // The second line names only A, so C stays at 30 and j = -sin 0 * cos 30 is a negative zero,
    // printed with its sign. In the third line the cosine of 90 degrees is not quite zero and
    // shows as 0.00000003.
    Conversion r = convert(convert_nc_program, VARIAXIS, TO_VECTOR, "A-45 C30\nA0\nA90 C90\n");
    EXPECT_EQ(r.output,
              "A-45 C30                   $$  -0.35355338  0.61237243  0.70710679 \n"
              "A0                   $$  0.00000000  -0.00000000  1.00000000 \n"
              "A90 C90                   $$  1.00000000  -0.00000003  0.00000003 \n");
}

// A and B go to the spherical transform as Theta and Phi.
TEST(nc_conversion, spherical_reads_theta_and_phi) {
    // Theta 90 and Phi 0 point along i. The C5 lands in the slot of r but does not scale the
    // vector, which keeps length 1.
    Conversion r = convert(convert_nc_program, SPHERICAL, TO_VECTOR, "A90 B0 C5\n");
    EXPECT_EQ(r.output, "A90 B0 C5                   $$  1.00000000  0.00000000  0.00000003 \n");
}

// A run far longer than a piece: the first piece's 126 digits give a huge but finite angle,
// the rest are lines without a word.
TEST(nc_conversion, huge_run_is_split_and_bounded) {
    // 'A', 400 digits and the line end are 402 characters. In pieces of at most 127 that is three
    // full ones, 381 characters, and a last one of 21, so the result is 4.
    std::string line = "A" + std::string(400, '9') + "\n";
    Conversion r = convert(convert_nc_program, VARIAXIS, TO_VECTOR, line);
    EXPECT_EQ(r.result, 4);
    // Only the copied text is compared; the vector for an angle of 126 digits carries no meaning
    // worth fixing.
    EXPECT_EQ(r.output.substr(0, 127), line.substr(0, 127));
}

// ---------------------------------------------------------------------------------------------
// Failures: the status, nothing on standard error (the caller words the failure) and nothing
// created where the conversion did not start.

struct FailureCase {
    // Names both the test and its scratch folder.
    const char* id;
    converter run;
};

class conversion_failures : public testing::TestWithParam<FailureCase> {
protected:
    Scratch dir{GetParam().id};
    // Runs the converter, expecting it to stay silent.
    ConversionResult run(const std::string& in, const std::string& out) {
        testing::internal::CaptureStderr();
        const ConversionResult r = GetParam().run(options(0, 1), in, out);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        return r;
    }
};

constexpr ConversionResult INPUT_UNREADABLE{ConversionStatus::input_unreadable, 0};
constexpr ConversionResult OUTPUT_UNOPENABLE{ConversionStatus::output_unopenable, 0};
constexpr ConversionResult WRITE_FAILED{ConversionStatus::write_failed, 0};

TEST_P(conversion_failures, missing_or_directory_input_is_unreadable_and_creates_nothing) {
    EXPECT_EQ(run(dir.file("missing%s.cls"), dir.file("out.log")), INPUT_UNREADABLE);
    EXPECT_EQ(run(dir.path.string(), dir.file("out.log")), INPUT_UNREADABLE);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.log")));
}

TEST_P(conversion_failures, output_in_a_missing_folder_is_unopenable) {
    write_bytes(dir.file("in"), "GOTO/1,2,3,0,0,1\n");
    EXPECT_EQ(run(dir.file("in"), dir.file("no/such/folder/in.log")), OUTPUT_UNOPENABLE);
}

TEST_P(conversion_failures, output_equal_to_input_is_refused) {
    write_bytes(dir.file("in"), "GOTO/1,2,3,0,0,1\n");
    EXPECT_EQ(run(dir.file("in"), dir.file("in")), OUTPUT_UNOPENABLE);
    EXPECT_EQ(read_bytes(dir.file("in")), "GOTO/1,2,3,0,0,1\n");
    // The same file under another name: a link named like the log.
    std::error_code no_link;
    std::filesystem::create_symlink(dir.file("in"), dir.file("in.log"), no_link);
    if (no_link) GTEST_SKIP() << "symbolic links need a privilege on Windows: " << no_link.message();
    EXPECT_EQ(run(dir.file("in"), dir.file("in.log")), OUTPUT_UNOPENABLE);
    EXPECT_EQ(read_bytes(dir.file("in")), "GOTO/1,2,3,0,0,1\n");
}

#ifndef _WIN32
// A full disk: every write lands in the stream's buffer, and the failure shows at the flush.
TEST_P(conversion_failures, full_disk_is_a_failed_write_never_a_count) {
    write_bytes(dir.file("in"), "GOTO/1,2,3,0,0,1\nA10\n");
    EXPECT_EQ(run(dir.file("in"), "/dev/full"), WRITE_FAILED);
}

// A failure in the middle of a long conversion stops it there, on one thread and on several.
TEST_P(conversion_failures, full_disk_on_a_long_input_is_a_failed_write) {
    std::string input;
    for (int n = 0; n < 20000; ++n) input += "GOTO/1.0000,2.0000,3.0000,0.6000000,0.0000000,0.8000000\n";
    write_bytes(dir.file("in"), input);
    for (int jobs : {1, 4}) {
        ConversionOptions o = options(0, 1);
        o.jobs = jobs;
        EXPECT_EQ(GetParam().run(o, dir.file("in"), "/dev/full"), WRITE_FAILED) << jobs;
    }
}
#endif

#ifndef _WIN32
// A stream that has no file of its own (one in memory, as a caller may hand in) takes the same
// copy as a file, on one thread and on several.
TEST(stream_conversion, a_stream_in_memory_takes_the_copy_of_a_file) {
    using stream_converter = ConversionResult (*)(const ConversionOptions&, std::FILE*, std::FILE*);
    struct Form {
        const char* id;
        converter to_file;
        stream_converter to_stream;
        int direction;
        const char* line;
    };
    const Form forms[] = {
        {"clsf", convert_clsf_file, convert_clsf_stream, TO_ANGLES, "GOTO/1.0000,2.0000,3.0000,0.6000000,0.0000000,0.8000000\n"},
        {"nc", convert_nc_program, convert_nc_stream, TO_VECTOR, "N10 G91 A0.5 C1.25\n"},
    };
    for (const Form& form : forms) {
        std::string input;
        for (int n = 0; n < 20000; ++n) input += form.line;
        Scratch dir;
        write_bytes(dir.file("in"), input);
        for (int jobs : {1, 3}) {
            SCOPED_TRACE(std::string(form.id) + " -j " + std::to_string(jobs));
            ConversionOptions o = options(VARIAXIS, form.direction);
            o.jobs = jobs;
            ASSERT_EQ(form.to_file(o, dir.file("in"), dir.file("in.log")).status, ConversionStatus::done);
            std::FILE* in = std::fopen(dir.file("in").c_str(), "rb");
            char* bytes = nullptr;
            std::size_t length = 0;
            std::FILE* out = open_memstream(&bytes, &length);
            ASSERT_TRUE(in != nullptr && out != nullptr);
            const ConversionResult r = form.to_stream(o, in, out);
            std::fclose(in);
            std::fclose(out);
            const std::string copy(bytes, length);
            std::free(bytes);
            EXPECT_EQ(r.status, ConversionStatus::done);
            EXPECT_EQ(r.lines, 20000);
            EXPECT_TRUE(copy == read_bytes(dir.file("in.log"))) << "the copies differ";  // a megabyte each: not shown
        }
    }
}
#endif

// Each test of the suite runs once per converter, so both have to keep the same codes and
// messages.
INSTANTIATE_TEST_SUITE_P(both, conversion_failures,
                         testing::Values(FailureCase{"clsf", convert_clsf_file}, FailureCase{"nc", convert_nc_program}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.id); });

// The header shows the date text it is given, whatever it is: the caller takes the clock.
TEST(conversion_date, header_shows_the_given_text) {
    for (const char* text : {"Tue Nov 14 22:13:20 2023", "", "yesterday"}) {
        Scratch dir;
        write_bytes(dir.file("in"), "");
        ConversionOptions o = options(0, 1);
        o.date_text = text;
        EXPECT_EQ(convert_clsf_file(o, dir.file("in"), dir.file("out")), (ConversionResult{ConversionStatus::done, 0}));
        const std::string out = read_text(dir.file("out"));
        EXPECT_EQ(out.substr(0, out.find('\n') + 1), "$$ Current date : " + std::string(text) + "\n");
    }
}

// The calendar is the converters' own: Windows' gmtime refuses times before 1970 and after the
// year 3000. The year is printed as ctime prints it, without padding.
TEST(conversion_date, epoch_before_1970_after_3000_and_on_leap_days) {
    const struct {
        long long epoch;
        const char* date;
    } cases[] = {
        {0, "Thu Jan  1 00:00:00 1970"},          {-1, "Wed Dec 31 23:59:59 1969"},
        {-86400, "Wed Dec 31 00:00:00 1969"},     {951782399, "Mon Feb 28 23:59:59 2000"},
        {951782400, "Tue Feb 29 00:00:00 2000"},  {951868800, "Wed Mar  1 00:00:00 2000"},
        {-2208988800, "Mon Jan  1 00:00:00 1900"}, {-2203891200, "Thu Mar  1 00:00:00 1900"},
        {4107542400, "Mon Mar  1 00:00:00 2100"},  {13574563200, "Tue Feb 29 00:00:00 2400"},
        {32503680000, "Wed Jan  1 00:00:00 3000"}, {40000000000, "Sun Jul 19 23:06:40 3237"},
        {253402300799, "Fri Dec 31 23:59:59 9999"}, {253402300800, "Sat Jan  1 00:00:00 10000"},
        {-62135596800, "Mon Jan  1 00:00:00 1"},   {-62135596801, "Sun Dec 31 23:59:59 0"},
        {-62198755200, "Fri Jan  1 00:00:00 -1"},  {-1000000000000, "Tue Apr  5 22:13:20 -29719"},
        {1000000000000000, "Sun Jul  5 01:46:40 31690708"},
    };
    for (const auto& c : cases) {
        std::tm tm{};
        ASSERT_TRUE(utc_calendar(c.epoch, tm)) << c.epoch;
        EXPECT_EQ(ctime_text(tm), c.date) << c.epoch;
    }
    // Past the years an int holds.
    std::tm tm{};
    EXPECT_FALSE(utc_calendar(67768036191676800, tm));
    tm.tm_mon = 12;
    EXPECT_EQ(ctime_text(tm), "");
}

#ifdef __GLIBC__
// Over the whole range where glibc's gmtime gives a date, and where it gives none.
TEST(conversion_date, utc_calendar_is_glibc_gmtime) {
    std::vector<long long> times = {0, -1, INT64_MAX, INT64_MIN, 67768036191676799, 67768036191676800,
                                    -67768040609740800, -67768040609740801};
    std::uint64_t state = 5;
    for (int n = 0; n < 200000; ++n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const long long t = static_cast<long long>(state >> 1) >> (state >> 58);
        times.push_back(state & 1 ? -t : t);
    }
    for (long long t = -800LL * 365 * 86400; t < 1200LL * 365 * 86400; t += 86399 * 7) times.push_back(t);
    for (long long t : times) {
        std::tm ours{};
        std::tm theirs{};
        const std::time_t time = static_cast<std::time_t>(t);
        const bool given = gmtime_r(&time, &theirs) != nullptr;
        ASSERT_EQ(utc_calendar(t, ours), given) << t;
        if (!given) continue;
        ASSERT_EQ(std::vector<int>({ours.tm_year, ours.tm_mon, ours.tm_mday, ours.tm_hour, ours.tm_min, ours.tm_sec, ours.tm_wday}),
                  std::vector<int>({theirs.tm_year, theirs.tm_mon, theirs.tm_mday, theirs.tm_hour, theirs.tm_min, theirs.tm_sec,
                                    theirs.tm_wday}))
            << t;
    }
}
#endif

}  // namespace
