// The whole-path choice on small paths whose best path is known.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "path_support.h"

namespace {

constexpr double EPS = 1e-4;

int count_flag(const Analysed& a, unsigned flag) {
    int n = 0;
    for (const PathRow& row : a.rows) n += (row.flags & flag) != 0;
    return n;
}

// Tilted by tilt degrees with the tool leaning towards C on an A-C table (type 0/7 geometry).
std::vector<Vec> c_sweep(int model, double tilt, double c_from, double c_step, int rows) {
    std::vector<Vec> path;
    for (int r = 0; r < rows; ++r) path.push_back(vector_of(model, tilt, 0, c_from + c_step * r));
    return path;
}

TEST(path_choice, c_rewinds_once_on_a_two_turn_axis) {
    // C sweeps 900 degrees in steps of 30 on +-360: one rewind of one turn less a step is the
    // least there is (starting at the lowest form); no row leaves the limits.
    PathOptions options;
    options.max_step = 40;
    const Analysed a = analyse(variaxis(), c_sweep(0, -40, 10, 30, 31), options);
    ASSERT_EQ(a.rows.size(), 31u);
    EXPECT_EQ(count_flag(a, PATH_LIMIT), 0);
    EXPECT_EQ(count_flag(a, PATH_JUMP), 1);
    EXPECT_NEAR(a.summary.largest_jump, 330, EPS);
    EXPECT_NEAR(a.summary.axis_travel[2], 900 + 330 - 30, 1e-3);
    EXPECT_NEAR(a.summary.axis_travel[0], 0, EPS);
    EXPECT_TRUE(a.summary.fits);
    for (const PathRow& row : a.rows) EXPECT_EQ(row.solution, 2) << row.line;  // A = -40: solution 1 lies outside
}

TEST(path_choice, through_the_pole_c_stays) {
    // The tool swings from +24 through the vertical to -24 in the X-Z plane: A goes through 0
    // and C keeps its value, the vertical row taking the C of the row before.
    const MachineRow m = ac_table();
    std::vector<Vec> path;
    for (int t = 24; t >= -24; t -= 8) {
        const double r = t * std::numbers::pi / 180;
        path.push_back({std::sin(r), 0, std::cos(r)});
    }
    const Analysed a = analyse(m, path);
    ASSERT_EQ(a.rows.size(), 7u);
    EXPECT_EQ(count_flag(a, PATH_POLE), 1);
    EXPECT_NE(a.rows[3].flags & PATH_POLE, 0u);
    EXPECT_EQ(count_flag(a, PATH_JUMP), 0);
    for (const PathRow& row : a.rows) EXPECT_EQ(row.angles[2], a.rows[0].angles[2]) << row.line;
    EXPECT_NEAR(a.summary.axis_travel[2], 0, EPS);
    EXPECT_NEAR(a.summary.axis_travel[0], 48, 1e-3);
    EXPECT_TRUE(a.summary.fits);
}

TEST(path_choice, leading_vertical_rows_take_the_first_c) {
    const MachineRow m = ac_table();
    std::vector<Vec> path = {{0, 0, 1}, {0, 0, 1}, {0.0000001, 0, 1}};
    for (int t = 5; t <= 20; t += 5) path.push_back(vector_of(0, t, 0, 130));
    const Analysed a = analyse(m, path);
    ASSERT_EQ(a.rows.size(), 7u);
    EXPECT_EQ(count_flag(a, PATH_POLE), 3);
    for (const PathRow& row : a.rows) EXPECT_EQ(row.angles[2], a.rows[6].angles[2]) << row.line;
    EXPECT_NEAR(a.summary.axis_travel[2], 0, EPS);
}

TEST(path_choice, vertical_rows_with_a_start_take_its_c) {
    PathOptions options;
    options.has_start = true;
    options.start[2] = 45;
    const Analysed a = analyse(ac_table(), {{0, 0, 1}, {0, 0, 2}}, options);
    ASSERT_EQ(a.rows.size(), 2u);
    for (const PathRow& row : a.rows) EXPECT_EQ(row.angles[2], 45);
    EXPECT_EQ(a.summary.total_travel, 0);
}

TEST(path_choice, a_file_of_vertical_rows_keeps_one_c) {
    const Analysed a = analyse(variaxis(), {{0, 0, 1}, {0, 0, 2}, {0, 0, 1}});
    ASSERT_EQ(a.rows.size(), 3u);
    for (const PathRow& row : a.rows) {
        EXPECT_EQ(row.angles[2], a.rows[0].angles[2]);
        EXPECT_EQ(row.flags, PATH_POLE);
    }
}

struct OrientationCase {
    const char* name;
    MachineRow machine;
    Vec bad;        // the row the machine cannot point along
    Vec neighbour;  // reachable rows around it
};

class path_orientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(path_orientation, the_unreachable_row_alone_is_flagged) {
    const OrientationCase& c = GetParam();
    const Analysed a = analyse(c.machine, {c.neighbour, c.neighbour, c.bad, c.neighbour});
    ASSERT_EQ(a.rows.size(), 4u);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ((a.rows[r].flags & PATH_ORIENTATION) != 0, r == 2) << c.name << " row " << r;
    EXPECT_FALSE(a.summary.fits);
    EXPECT_EQ(a.summary.flags[1].count, 1);
    EXPECT_EQ(a.summary.flags[1].first_line, 3);
}

INSTANTIATE_TEST_SUITE_P(
    unreachable, path_orientation,
    testing::Values(OrientationCase{"type 1, k < 0", dmu50(), {0.3, 0.2, -0.9}, {0.3, 0.2, 0.9}},
                    OrientationCase{"type 2, k < 0", dmu125pb(), {0.3, 0.2, -0.9}, {0.3, 0.2, 0.9}},
                    OrientationCase{"type 6, j != 0", agp630(), {0.5, 0.3, 0.8}, {0.6, 0, 0.8}},
                    OrientationCase{"type 4, k < 0", fsqv(), {0.1, 0.2, -0.97}, {0.1, 0.2, 0.97}},
                    OrientationCase{"type 8, i != 0", ipac(), {0.4, 0.3, 0.8}, {0, 0.6, 0.8}}),
    [](const testing::TestParamInfo<OrientationCase>& info) { return "case" + std::to_string(info.index); });

// A CAM system writes seven digits, so a vector near the vertical may be 5e-8 off unit length;
// the solver uses it as it is, and its angles miss the direction by more than 1e-6 rad. That is
// the input's rounding, not a direction the machine cannot take.
TEST(path_orientation_rounding, a_vector_just_off_unit_length_near_the_vertical_is_reachable) {
    const Vec written = {0.0037963, -0.0288359, 0.9995770};  // |v| = 1.00000005
    for (const MachineRow& m : {variaxis(), ac_table(), dmu50()}) {
        const Analysed a = analyse(m, {written, written});
        ASSERT_EQ(a.rows.size(), 2u);
        EXPECT_EQ(a.rows[0].flags & PATH_ORIENTATION, 0u) << m.name;
        EXPECT_TRUE(a.summary.fits) << m.name;
    }
}

// Closest to the previous position among the rows' best candidates: what post-processors do.
std::vector<std::vector<double>> greedy(const MachineRow& m, const std::vector<Vec>& path, const PathOptions& options) {
    std::vector<std::vector<double>> chosen;
    std::vector<double> previous = {options.start[0], options.start[1], options.start[2]};
    for (const Vec& v : path) {
        const double vector[3] = {v.i, v.j, v.k};
        const PathSolved solved = path_solve(m.model, vector);
        std::vector<double> best;
        PathCost best_cost{1e300, 1e300};
        for (int s = 0; s < solved.solutions; ++s) {
            for (int k = -1; k <= 1; ++k) {
                std::vector<double> p = {solved.angles[s][0], solved.angles[s][1], solved.angles[s][2] + 360.0 * k};
                const PathCost c = cost_of(m, {previous, p});
                const double e = c.exceedance - cost_of(m, {previous}).exceedance;
                if (e < best_cost.exceedance || (e == best_cost.exceedance && c.travel < best_cost.travel)) {
                    best = p;
                    best_cost = {e, c.travel};
                }
            }
        }
        chosen.push_back(best);
        previous = best;
    }
    return chosen;
}

TEST(path_choice, the_whole_path_avoids_the_limit_greedy_walks_into) {
    // Starting at 0, solution 1 (A = +10, C = 45) is nearest, but the tilt grows past the A limit
    // of 30: greedy then has to flip to solution 2 half way, the best path takes it from the start.
    const MachineRow m = variaxis();
    PathOptions options;
    options.has_start = true;
    std::vector<Vec> path;
    for (int t = 10; t <= 60; t += 5) path.push_back(vector_of(0, t, 0, 45));
    const Analysed a = analyse(m, path, options);
    ASSERT_EQ(a.rows.size(), path.size());
    EXPECT_EQ(count_flag(a, PATH_JUMP), 1);  // from the start only
    EXPECT_EQ(a.summary.flags[2].first_line, 1);
    EXPECT_TRUE(a.summary.fits);
    for (const PathRow& row : a.rows) EXPECT_EQ(row.solution, 2);

    const std::vector<std::vector<double>> g = greedy(m, path, options);
    const PathCost greedy_cost = cost_of(m, g, options);
    const PathCost best_cost = cost_of(m, positions_of(a.rows), options);
    EXPECT_EQ(greedy_cost.exceedance, 0);
    EXPECT_EQ(best_cost.exceedance, 0);
    EXPECT_NEAR(best_cost.travel, 135 + 10 + 50, 1e-3);  // to (-10, -135), then A to -60
    EXPECT_GT(greedy_cost.travel, best_cost.travel + 100);
}

TEST(path_choice, exceedance_comes_before_travel) {
    // A tilt of 40 on A -120..30: solution 1 is outside, solution 2 inside though much further
    // from the start; a row that no candidate reaches keeps the nearest form and is flagged.
    const MachineRow m = make_machine(0, {true, -20, 30}, NONE, {true, -360, 360});
    PathOptions options;
    options.has_start = true;
    const Analysed a = analyse(m, {vector_of(0, 25, 0, 10), vector_of(0, 40, 0, 10), vector_of(0, 25, 0, 10)}, options);
    ASSERT_EQ(a.rows.size(), 3u);
    EXPECT_EQ(a.rows[1].flags & PATH_LIMIT, PATH_LIMIT);
    EXPECT_NEAR(a.rows[1].angles[0], 40, 1e-4);  // -40 lies further outside
    EXPECT_EQ(a.summary.flags[0].count, 1);
    EXPECT_FALSE(a.summary.fits);
}

TEST(path_choice, a_forced_solution_is_kept) {
    PathOptions options;
    options.solution = 1;
    const Analysed a = analyse(variaxis(), c_sweep(0, 40, 10, 5, 5), options);
    for (const PathRow& row : a.rows) {
        EXPECT_EQ(row.solution, 1);
        EXPECT_NE(row.flags & PATH_LIMIT, 0u);
    }
}

TEST(path_choice, the_summary_adds_up) {
    PathOptions options;
    options.has_start = true;
    options.start[0] = -30;
    options.start[2] = 10;
    options.max_step = 4;
    const Analysed a = analyse(variaxis(), c_sweep(0, -40, 10, 5, 5), options);
    const PathSummary& s = a.summary;
    EXPECT_EQ(s.rows, 5);
    EXPECT_EQ(s.machine.name, "Variaxis-630");
    EXPECT_FALSE(s.nc);
    EXPECT_NEAR(s.axis_min[0], -40, 1e-4);
    EXPECT_NEAR(s.axis_max[0], -40, 1e-4);
    EXPECT_NEAR(s.axis_min[2], 10, 1e-4);
    EXPECT_NEAR(s.axis_max[2], 30, 1e-4);
    EXPECT_EQ(s.axis_min[1], 0);
    EXPECT_NEAR(s.axis_travel[0], 10, 1e-4);
    EXPECT_NEAR(s.axis_travel[2], 20, 1e-4);
    EXPECT_NEAR(s.total_travel, 30, 1e-4);
    // From the start A moves 10, then C moves 5 a row: every row jumps past 4.
    EXPECT_EQ(s.flags[2].count, 5);
    EXPECT_EQ(s.flags[2].first_line, 1);
    EXPECT_EQ(s.largest_jump_line, 1);
    EXPECT_NEAR(s.largest_jump, 10, 1e-4);
    EXPECT_EQ(s.first_flagged.size(), 5u);
    EXPECT_TRUE(s.fits);
    EXPECT_FALSE(s.committed_early);
    EXPECT_EQ(a.rows[0].text.rfind("GOTO/", 0), 0u);
}

}  // namespace
