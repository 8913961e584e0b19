// NC rows: the angles the conversion holds, checked against the limits and the step, and the
// comment flag, which must find an axis word exactly where the NC conversion finds one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "extract.h"
#include "path_support.h"

namespace {

using namespace std::string_literals;

struct CommentCase {
    std::string line;
    bool flagged;
};

TEST(path_comment, words_in_comments_as_the_conversion_reads_them) {
    const CommentCase cases[] = {
        {"N10 A10 C20", false},
        {"(A10)", true},
        {"N10 X5 ; C90", true},
        {"N10 X5 ;C 90", true},           // blanks belong to the run
        {"(C-.5)", true},
        {"X1 (open comment A5", true},    // never closed: the line is the comment
        {"X1 ((A1)", true},               // a '(' inside a comment opens nothing
        {"(ANGLE) A10", false},           // the first A has no number: no A word at all
        {"(CHECK) C180.", false},         // likewise for C
        {"N20 B45 (B90)", false},         // the first B is outside
        {"(C )", false},                  // a run of blanks is no number
        {"(C.)", false},
        {"(B+ 5)", false},                // "%lf" reads no number from "+ 5"
        {"(B--5)", false},
        {"G1 X1 (A", false},
        {"X1 (note) ) A10", false},       // a stray ')' closes nothing
        {"X1 (a; b) C10", false},         // ';' inside parentheses starts nothing
        {"a10 (c20)", false},             // lower case is no axis word to the conversion
        {"N1 X1\0(A10)"s, false},         // nothing behind a NUL is read
        {"", false},
    };
    for (const CommentCase& c : cases)
        EXPECT_EQ(path_scan_comments(c.line).axis_word_in_comment, c.flagged) << '"' << c.line << '"';
}

TEST(path_comment, a_comment_goes_on_into_the_next_piece) {
    const PathCommentScan first = path_scan_comments("N10 (A LONG COMMENT");
    EXPECT_FALSE(first.axis_word_in_comment);
    EXPECT_EQ(first.at_end, PathComment::parentheses);
    EXPECT_TRUE(path_scan_comments("B10) X5", first.at_end).axis_word_in_comment);
    EXPECT_FALSE(path_scan_comments(") B10", first.at_end).axis_word_in_comment);
    const PathCommentScan rest = path_scan_comments("X1 ; (");
    EXPECT_EQ(rest.at_end, PathComment::to_line_end);
    EXPECT_TRUE(path_scan_comments(") C5", rest.at_end).axis_word_in_comment);
    EXPECT_EQ(path_scan_comments("(x) y").at_end, PathComment::none);
}

TEST(path_comment, finds_a_word_where_the_conversion_finds_one) {
    // Everything behind an open '(' is comment, so the flag says whether the conversion's
    // reading takes an A, B or C word from the line at all.
    std::mt19937 random(21);
    const char alphabet[] = "ABCabc0123456789+-.  X";
    for (int trial = 0; trial < 20000; ++trial) {
        std::string line = "(";
        const int length = static_cast<int>(random() % 12);
        for (int n = 0; n < length; ++n) line += alphabet[random() % (sizeof alphabet - 1)];
        bool word = false;
        for (char letter : {'A', 'B', 'C'}) {
            char run[128];
            double value = 0;
            if (extract_number_after_letter(line.c_str(), letter, run, sizeof run) > 0 && read_finite_number(run, value)) word = true;
        }
        ASSERT_EQ(path_scan_comments(line).axis_word_in_comment, word) << '"' << line << '"';
    }
}

struct NcRun {
    std::vector<PathRow> rows;
    PathSummary summary;
};

NcRun analyse_nc(const MachineRow& m, const std::vector<PathNcLine>& lines, const PathOptions& options = {}) {
    NcRun run;
    PathNcAnalysis analysis(m, options, [&](const PathRow& row) { run.rows.push_back(row); });
    for (const PathNcLine& line : lines) analysis.add(line);
    run.summary = analysis.finish();
    return run;
}

PathNcLine nc_line(long line, double a, double b, double c, const char* text, bool continues = false) {
    PathNcLine l;
    l.line = line;
    l.angles[0] = a;
    l.angles[1] = b;
    l.angles[2] = c;
    l.text = text;
    l.continues_line = continues;
    return l;
}

TEST(path_nc, rows_keep_the_conversions_angles_and_get_limit_jump_and_comment) {
    const NcRun run = analyse_nc(variaxis(), {
                                                 nc_line(1, 0, 7, 0, "N10 G90"),
                                                 nc_line(2, -45, 7, 30, "N20 A-45. C30."),
                                                 nc_line(3, 40, 7, 30, "N30 A40. (TOO FAR)"),
                                                 nc_line(4, 40, 7, 35, "N40 (C35) X1"),
                                                 nc_line(5, 40, 7, 35, "N50 (A VERY LONG"),
                                                 nc_line(6, 40, 7, 35, "REMARK C35)", true),
                                             });
    ASSERT_EQ(run.rows.size(), 6u);
    const unsigned flags[] = {0, PATH_JUMP, PATH_JUMP | PATH_LIMIT, PATH_LIMIT | PATH_COMMENT, PATH_LIMIT,
                              PATH_LIMIT | PATH_COMMENT};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(run.rows[r].flags, flags[r]) << r;
        EXPECT_EQ(run.rows[r].solution, 0);
        EXPECT_EQ(run.rows[r].angles[1], 0);  // no B axis on this machine
    }
    EXPECT_EQ(run.rows[1].text, "N20 A-45. C30.");
    // The vector the conversion writes for the line.
    const Vec v = vector_of(0, -45, 7, 30);
    EXPECT_EQ(run.rows[1].vector[0], v.i);
    EXPECT_EQ(run.rows[1].vector[1], v.j);
    EXPECT_EQ(run.rows[1].vector[2], v.k);

    const PathSummary& s = run.summary;
    EXPECT_TRUE(s.nc);
    EXPECT_FALSE(s.fits);
    EXPECT_EQ(s.rows, 6);
    EXPECT_EQ(s.flags[0].count, 4);
    EXPECT_EQ(s.flags[0].first_line, 3);
    EXPECT_EQ(s.flags[4].count, 2);
    EXPECT_EQ(s.flags[4].first_line, 4);
    EXPECT_EQ(s.largest_jump, 85);
    EXPECT_EQ(s.largest_jump_line, 3);
    EXPECT_EQ(s.axis_min[0], -45);
    EXPECT_EQ(s.axis_max[0], 40);
    EXPECT_EQ(s.axis_travel[0], 45 + 85);
    EXPECT_EQ(s.axis_travel[2], 35);
    EXPECT_EQ(s.first_flagged.size(), 5u);
}

TEST(path_nc, the_first_hundred_flagged_rows_are_kept) {
    std::vector<PathNcLine> lines;
    for (long n = 1; n <= 250; ++n) lines.push_back(nc_line(n, n % 2 == 0 ? 50 : 0, 0, 0, "A"));
    const NcRun run = analyse_nc(variaxis(), lines);
    EXPECT_EQ(run.summary.flags[0].count, 125);
    EXPECT_EQ(run.summary.flags[2].count, 249);
    ASSERT_EQ(run.summary.first_flagged.size(), 100u);
    EXPECT_EQ(run.summary.first_flagged.front().line, 2);
    EXPECT_EQ(run.summary.first_flagged.back().line, 101);
}

}  // namespace
