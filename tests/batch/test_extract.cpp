/*
 * Pins down how numbers are cut out of program lines: two scanners that copy a run of number
 * characters into a buffer, one function that blanks the run inside the line, and one that turns a
 * run into a double. The scanners share a table in which each row gives the returned length and
 * the text left in the buffer. The other tests cover blanking in place, writes at the end of the
 * buffer, and runs that hold no finite number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cp1251.h"
#include "extract.h"

namespace {

// Put into out before each scan, so that a scanner that wrote an empty text can be told from one
// that wrote nothing; both return 0.
constexpr const char* UNTOUCHED = "untouched";

// Both scanners behind one signature, so that their differences stand side by side in one table.
using scanner = int (*)(const char* line, const char* key, char* out, std::size_t out_size);

int after_text(const char* line, const char* key, char* out, std::size_t out_size) {
    return extract_number_after(line, key, out, out_size);
}
// Only the first character of key reaches the scanner, so a longer key in a row would be silently
// shortened to its letter.
int after_letter(const char* line, const char* key, char* out, std::size_t out_size) {
    return extract_number_after_letter(line, key[0], out, out_size);
}

struct ExtractCase {
    const char* id;
    scanner scan;
    const char* line;
    const char* key;  // the pattern, or the letter as its first character
    // The length of the whole run, not of the part that fitted: 23 digits scanned into 20 bytes
    // return 23, while out holds 19 digits and the terminator.
    int length;
    const char* out;  // what out holds afterwards
};

class extract_table : public testing::TestWithParam<ExtractCase> {};

// The length and the text are checked separately because they part ways when the run is cut and
// when no run is found.
TEST_P(extract_table, run_and_out) {
    const ExtractCase& c = GetParam();
    char out[20];
    std::snprintf(out, sizeof out, "%s", UNTOUCHED);
    EXPECT_EQ(c.scan(c.line, c.key, out, sizeof out), c.length);
    EXPECT_STREQ(out, c.out);
}

// For "AX" the text scanner empties out, yet the letter scanner leaves it alone when no run
// follows its letter. A blank after a digit ends a text run ("A1 2" gives "1") but stays inside a
// letter run ("A 1 2 B3" gives " 1 2 ").
INSTANTIATE_TEST_SUITE_P(
    cases, extract_table,
    testing::Values(
        ExtractCase{"text_blank_before_digit_taken_after_ends", after_text, "A -12.5 C30", "A", 6, " -12.5"},
        ExtractCase{"text_blank_behind_digit_ends_run", after_text, "A1 2", "A", 1, "1"},
        ExtractCase{"text_no_run_gives_empty_text", after_text, "AX", "A", 0, ""},
        ExtractCase{"text_no_occurrence_leaves_out", after_text, "C30", "A", 0, UNTOUCHED},
        ExtractCase{"text_null_line_leaves_out", after_text, nullptr, "A", 0, UNTOUCHED},
        ExtractCase{"text_only_first_occurrence", after_text, "AX A5", "A", 0, ""},
        ExtractCase{"text_longer_pattern", after_text, "Theta 45 Phi 30", "Phi", 3, " 30"},
        ExtractCase{"text_signs_and_points_without_digit", after_text, "A+-.", "A", 3, "+-."},
        ExtractCase{"text_leading_blanks_kept", after_text, "A   7,", "A", 4, "   7"},
        ExtractCase{"text_cut_run_is_terminated", after_text, "A12345678901234567890123", "A", 23, "1234567890123456789"},
        // 0xB3 and 0xB9 are Cyrillic letters: never digits, whatever char's signedness.
        ExtractCase{"text_upper_half_is_no_digit", after_text, "A\xB3\xB9", "A", 0, ""},
        ExtractCase{"letter_trailing_blank_in_run", after_letter, "G90 G17", "G", 3, "90 "},
        ExtractCase{"letter_comment_hides_letter", after_letter, "(CUT) C5", "C", 0, UNTOUCHED},
        ExtractCase{"letter_run_without_digit", after_letter, "A-.+", "A", 3, "-.+"},
        ExtractCase{"letter_blank_between_letter_and_number", after_letter, "G 91", "G", 3, " 91"},
        ExtractCase{"letter_blanks_anywhere", after_letter, "A 1 2 B3", "A", 5, " 1 2 "},
        ExtractCase{"letter_no_letter", after_letter, "X10", "A", 0, UNTOUCHED},
        ExtractCase{"letter_null_line", after_letter, nullptr, "A", 0, UNTOUCHED},
        ExtractCase{"letter_at_line_end", after_letter, "X10 A", "A", 0, UNTOUCHED},
        ExtractCase{"letter_line_end_ends_run", after_letter, "A10\r\n", "A", 2, "10"},
        ExtractCase{"letter_cut_run_is_terminated", after_letter, "A123456789012345678901", "A", 21, "1234567890123456789"},
        ExtractCase{"letter_upper_half_is_no_digit", after_letter, "A\xB3", "A", 0, UNTOUCHED}),
    [](const testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.id); });

// The pattern is blanked but not counted: one letter and two digits become three blanks, the blank
// already there makes four, and the result is 2.
TEST(extract_and_blank, blanks_pattern_and_run_only) {
    char line[] = "A10 C20";
    EXPECT_EQ(extract_and_blank(line, "A"), 2);
    EXPECT_STREQ(line, "    C20");
}

TEST(extract_and_blank, longer_pattern_with_leading_blank) {
    char line[] = "Theta -5.5 Phi 3";
    EXPECT_EQ(extract_and_blank(line, "Theta"), 5);
    EXPECT_STREQ(line, "           Phi 3");
}

TEST(extract_and_blank, no_run_leaves_line) {
    char line[] = "AX A5";
    EXPECT_EQ(extract_and_blank(line, "A"), 0);
    EXPECT_STREQ(line, "AX A5");
    EXPECT_EQ(extract_and_blank(nullptr, "A"), 0);
}

// A run longer than any buffer is blanked whole, and the line keeps its length.
TEST(extract_and_blank, run_of_any_length_blanked_whole) {
    std::string text = "A" + std::string(300, '7') + " B1";
    // The result is 300 for the digits alone, while 301 characters turn blank because the letter
    // goes too.
    EXPECT_EQ(extract_and_blank(text.data(), "A"), 300);
    EXPECT_EQ(text, std::string(301, ' ') + " B1");
}

TEST(extract_and_blank, cyrillic_label) {
    // In Windows-1251 each Cyrillic letter is one byte, so four letters and the three characters
    // of " 12" give seven blanks. In UTF-8 the label alone would be eight bytes.
    std::string text = std::string(u8"Угол 12 C3"_cp1251);
    EXPECT_EQ(extract_and_blank(text.data(), u8"Угол"_cp1251), 3);
    EXPECT_EQ(text, std::string(7, ' ') + " C3");
}

// The buffer guard itself: a guard byte just past out_size stays as it was.
TEST(extract_bounds, nothing_written_past_out_size) {
    std::string text = "A" + std::string(500, '9');
    // One byte more than the size passed on: seven digits fill out[0] to out[6], the terminator
    // takes out[7], and out[8] must keep its '#'.
    char out[9];
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(extract_number_after(text.c_str(), "A", out, 8), 500);
    EXPECT_STREQ(out, "9999999");
    EXPECT_EQ(out[8], '#');
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(extract_number_after_letter(text.c_str(), 'A', out, 8), 500);
    EXPECT_STREQ(out, "9999999");
    EXPECT_EQ(out[8], '#');
    // With no buffer at all the text scanner still measures the run, so a caller can ask for the
    // length alone.
    EXPECT_EQ(extract_number_after(text.c_str(), "A", nullptr, 0), 500);
}

struct NumberCase {
    const char* text;
    bool read;
    double value;
};

// Reading stops at the first number, so " 1 2 " gives 1. Words such as "inf" and overflowing text
// such as "1e999" are refused although strtod would accept them.
TEST(read_finite_number, readable_finite_numbers_only) {
    const std::string digits400(400, '9');
    const NumberCase cases[] = {
        {" -12.5", true, -12.5}, {"90 ", true, 90}, {"+.5", true, 0.5}, {" 1 2 ", true, 1},
        {"-.+", false, 0},       {"", false, 0},    {"inf", false, 0},  {"nan", false, 0},
        {"1e999", false, 0},     {digits400.c_str(), false, 0},
    };
    for (const NumberCase& c : cases) {
        // A refused text must leave the caller's value as it was, which 42 shows because no
        // readable row yields it.
        double value = 42;
        EXPECT_EQ(read_finite_number(c.text, value), c.read) << c.text;
        EXPECT_EQ(value, c.read ? c.value : 42) << c.text;
    }
}

}  // namespace
