// The streaming commit: rows leave in file order as soon as their choice is final, so what is
// held stays small on ordinary paths, and a path that keeps its choices open too long is
// committed early and said so.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "path_support.h"
#include "support/heavy.h"

namespace {

void expect_in_order(const Analysed& a, std::size_t rows) {
    ASSERT_EQ(a.rows.size(), rows);
    for (std::size_t r = 0; r < rows; ++r) ASSERT_EQ(a.rows[r].line, static_cast<long>(r + 1));
    EXPECT_EQ(a.summary.rows, static_cast<long>(rows));
}

TEST(path_streaming, a_long_smooth_path_holds_few_rows) {
    // C turns on and on (a rewind every turn or two), then swings across 0 and back: every
    // crossing of C = 0 settles which form of C the path takes.
    std::vector<Vec> path;
    const int rows = support::heavy_size(150000, 15000);  // small: still some dozens of turns of C
    for (int r = 0; r < rows; ++r) path.push_back(vector_of(0, -40 - 10 * std::sin(r * 0.001), 0, r * 1.7));
    for (int r = 0; r < rows / 3; ++r) path.push_back(vector_of(0, -40, 0, 100 * std::sin(r * 0.01)));
    const Analysed a = analyse(variaxis(), path);
    expect_in_order(a, path.size());
    EXPECT_LT(a.most_pending, 1000);
    EXPECT_FALSE(a.summary.committed_early);
    EXPECT_TRUE(a.summary.fits);
    EXPECT_GT(a.summary.flags[2].count, 0);  // the rewinds
}

TEST(path_streaming, paths_kept_apart_too_long_are_committed_early) {
    // C swings between 30 and 120 on +-360 with both solutions inside: its two forms, and the
    // two solutions, cost the same all along, so no row is ever settled by the rows after it.
    PathOptions options;
    options.max_pending_rows = 1000;
    std::vector<Vec> path;
    for (int r = 0; r < 20000; ++r) path.push_back(vector_of(0, 20, 0, 75 + 45 * std::sin(r * 0.01)));
    const Analysed a = analyse(ac_table(), path, options);
    expect_in_order(a, path.size());
    EXPECT_LE(a.most_pending, 1001);
    EXPECT_TRUE(a.summary.committed_early);
    EXPECT_EQ(a.summary.flags[2].count, 0);  // one consistent path all the same
    EXPECT_TRUE(a.summary.fits);
    // Of paths that cost the same, the one nearest the middle of the limits: C 30..120, not
    // its forms a turn lower or the other solution's.
    for (const PathRow& row : a.rows) {
        ASSERT_EQ(row.solution, 1);
        ASSERT_GT(row.angles[2], 29);
        ASSERT_LT(row.angles[2], 121);
    }

    // Without a limit on what is held the same path is settled only at the end.
    options.max_pending_rows = 1000000;
    const Analysed whole = analyse(ac_table(), path, options);
    EXPECT_FALSE(whole.summary.committed_early);
    EXPECT_EQ(whole.most_pending, 20000);
    EXPECT_NEAR(whole.summary.total_travel, a.summary.total_travel, 1e-6);
}

TEST(path_streaming, a_long_run_of_vertical_rows_cannot_wait_for_its_c) {
    // The first rows take the C of the first row that fixes C; when that row is too far off,
    // they keep their own.
    PathOptions options;
    options.max_pending_rows = 100;
    std::vector<Vec> path(500, Vec{0, 0, 1});
    for (int r = 0; r < 10; ++r) path.push_back(vector_of(0, 20, 0, 130));
    const Analysed a = analyse(ac_table(), path, options);
    expect_in_order(a, path.size());
    EXPECT_LE(a.most_pending, 101);
    EXPECT_TRUE(a.summary.committed_early);
    for (int r = 0; r < 500; ++r) ASSERT_EQ(a.rows[r].angles[2], a.rows[0].angles[2]);
    EXPECT_EQ(a.summary.flags[3].count, 500);

    options.max_pending_rows = 1000;
    const Analysed waited = analyse(ac_table(), path, options);
    EXPECT_FALSE(waited.summary.committed_early);
    for (const PathRow& row : waited.rows) ASSERT_EQ(row.angles[2], waited.rows.back().angles[2]);
    EXPECT_EQ(waited.summary.axis_travel[2], 0);
}

TEST(path_streaming, the_sink_sees_each_row_once_and_finish_flushes_the_rest) {
    std::vector<long> lines;
    PathAnalysis analysis(variaxis(), {}, [&](const PathRow& row) { lines.push_back(row.line); });
    const Vec v = vector_of(0, -40, 0, 30);
    for (long line = 10; line < 15; ++line) {
        PathRecord record;
        record.line = line;
        record.vector[0] = v.i;
        record.vector[1] = v.j;
        record.vector[2] = v.k;
        record.text = "GOTO/1,2,3,4,5,6";
        analysis.add(record);
    }
    EXPECT_EQ(static_cast<long>(lines.size()) + analysis.pending_rows(), 5);
    const PathSummary s = analysis.finish();
    EXPECT_EQ(analysis.pending_rows(), 0);
    EXPECT_EQ(lines, (std::vector<long>{10, 11, 12, 13, 14}));
    EXPECT_EQ(s.rows, 5);
    EXPECT_EQ(analysis.finish().rows, 5);  // a second finish changes nothing
}

}  // namespace
