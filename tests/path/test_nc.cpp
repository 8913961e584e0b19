// NC rows: the angles the conversion holds, checked against the limits and the step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "path_support.h"

namespace {

// What one analysis hands back by its two routes: rows come one at a time through the sink, the
// summary from finish().
struct NcRun {
    std::vector<PathRow> rows;
    PathSummary summary;
};

NcRun analyse_nc(const MachineRow& m, const std::vector<PathNcLine>& lines, const PathOptions& options = {}) {
    NcRun run;
    // The sink captures run by reference, so run is declared first and outlives the analysis.
    PathNcAnalysis analysis(m, options, [&](const PathRow& row) { run.rows.push_back(row); });
    for (const PathNcLine& line : lines) analysis.add(line);
    run.summary = analysis.finish();
    return run;
}

// Angles are given in A, B, C order and apart from the text, so a test sets what the conversion
// holds whatever the words say.
PathNcLine nc_line(long line, double a, double b, double c, const char* text) {
    PathNcLine l;
    l.line = line;
    l.angles[0] = a;
    l.angles[1] = b;
    l.angles[2] = c;
    l.text = text;
    return l;
}

TEST(path_nc, rows_keep_the_conversions_angles_and_get_limit_and_jump) {
    const NcRun run = analyse_nc(variaxis(), {
                                                 nc_line(1, 0, 7, 0, "N10 G90"),
                                                 nc_line(2, -45, 7, 30, "N20 A-45. C30."),
                                                 nc_line(3, 40, 7, 30, "N30 A40. (TOO FAR)"),
                                                 nc_line(4, 40, 7, 35, "N40 (C35) X1"),
                                                 nc_line(5, 40, 7, 35, "N50 (A VERY LONG"),
                                                 nc_line(6, 40, 7, 35, "REMARK C35)"),
                                             });
    ASSERT_EQ(run.rows.size(), 6u);
    const unsigned flags[] = {0, PATH_JUMP, PATH_JUMP | PATH_LIMIT, PATH_LIMIT, PATH_LIMIT, PATH_LIMIT};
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
    // Index 0 counts the limit flag.
    EXPECT_EQ(s.flags[0].count, 4);
    EXPECT_EQ(s.flags[0].first_line, 3);
    EXPECT_EQ(s.largest_jump, 85);
    EXPECT_EQ(s.largest_jump_line, 3);
    EXPECT_EQ(s.axis_min[0], -45);
    EXPECT_EQ(s.axis_max[0], 40);
    // Travel adds up the moves, not the span: 0 to -45, then -45 to 40.
    EXPECT_EQ(s.axis_travel[0], 45 + 85);
    EXPECT_EQ(s.axis_travel[2], 35);
    EXPECT_EQ(s.first_flagged.size(), 5u);
}

TEST(path_nc, the_first_hundred_flagged_rows_are_kept) {
    std::vector<PathNcLine> lines;
    for (long n = 1; n <= 250; ++n) lines.push_back(nc_line(n, n % 2 == 0 ? 50 : 0, 0, 0, "A"));
    const NcRun run = analyse_nc(variaxis(), lines);
    EXPECT_EQ(run.summary.flags[0].count, 125);
    // Index 2 counts jumps. A swings 50 degrees on every line but the first, which has no row
    // before it.
    EXPECT_EQ(run.summary.flags[2].count, 249);
    ASSERT_EQ(run.summary.first_flagged.size(), 100u);
    EXPECT_EQ(run.summary.first_flagged.front().line, 2);
    EXPECT_EQ(run.summary.first_flagged.back().line, 101);
}

}  // namespace
