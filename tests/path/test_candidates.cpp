// The candidates of one row: the solver's solutions as the conversion gets them, their forms
// inside the limits, and what the analysis refuses to start with.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "path_internal.h"
#include "path_support.h"

namespace {

std::vector<Candidate> candidates_of(const MachineRow& m, Vec v, int only = 0) {
    const double vector[3] = {v.i, v.j, v.k};
    const PathSolved solved = path_solve(m.model, vector);
    std::vector<Candidate> out;
    row_candidates(m, only, solved, is_pole(m, solved), out);
    return out;
}

TEST(path_candidates, solved_as_the_conversion_solves) {
    // The CLSF conversion hands the record's vector, as read, to the solver to angles.
    const double vectors[][3] = {{0.6, 0, 0.8}, {3, -4, 12}, {0, 0, 0}, {1e-7, -1e-7, 5}, {-0.3, 0.2, -0.9}};
    for (int model = 0; model <= 8; ++model) {
        for (const auto& v : vectors) {
            AngleSet angles{};
            ToolAxis axis{v[0], v[1], v[2]};
            solve_kinematics(model, TO_ANGLES, angles, axis);
            const PathSolved solved = path_solve(static_cast<Model>(model), v);
            ASSERT_EQ(solved.solutions, model_solution_count(static_cast<Model>(model)));
            for (int s = 0; s < solved.solutions; ++s)
                for (int n = 0; n < 3; ++n) EXPECT_EQ(std::memcmp(&solved.angles[s][n], &angles.slot[3 * s + n], sizeof(double)), 0);
        }
    }
    // The pole test reads the normalised vector, before a model drops j (type 6) or folds k.
    const double v[3] = {0, 3, -4};
    const PathSolved solved = path_solve(Model::type_6, v);
    EXPECT_DOUBLE_EQ(solved.unit[1], 0.6);
    EXPECT_DOUBLE_EQ(solved.unit[2], -0.8);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(path_solve(Model::type_0, zero).unit[2], 1.0);
}

TEST(path_candidates, every_form_inside_the_limits) {
    // Type 0 at A -40 (solution 1 at +40 lies outside A -120..30), C 30: C has two forms on
    // +-360, each solution gives both.
    const std::vector<Candidate> c = candidates_of(variaxis(), vector_of(0, -40, 0, 30));
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].solution, 1);
    EXPECT_NEAR(c[0].angle[0], 40, 1e-4);
    EXPECT_NEAR(c[0].exceedance, 10, 1e-4);
    EXPECT_NEAR(c[0].angle[2], 210 - 360, 1e-4);
    EXPECT_NEAR(c[1].angle[2], 210, 1e-4);
    EXPECT_EQ(c[2].solution, 2);
    EXPECT_NEAR(c[2].angle[0], -40, 1e-4);
    EXPECT_EQ(c[2].exceedance, 0);
    EXPECT_NEAR(c[2].angle[2], 30 - 360, 1e-4);
    EXPECT_NEAR(c[3].angle[2], 30, 1e-4);
    for (const Candidate& x : c) EXPECT_EQ(x.angle[1], 0);  // no B axis
}

TEST(path_candidates, forms_on_a_range_of_plus_minus_400) {
    // C 20 on V-STAR's +-400 has three forms; C 200 has two.
    const std::vector<Candidate> c = candidates_of(vstar(), vector_of(3, 0, 30, 20), 1);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_NEAR(c[0].angle[2], -340, 1e-4);
    EXPECT_NEAR(c[1].angle[2], 20, 1e-4);
    EXPECT_NEAR(c[2].angle[2], 380, 1e-4);
    EXPECT_EQ(candidates_of(vstar(), vector_of(3, 0, 30, 200), 1).size(), 2u);
}

TEST(path_candidates, nearest_form_when_none_lies_inside) {
    // C limits 100..120 and C 10 (or 370): 10 is 90 below, 370 250 above.
    const MachineRow m = make_machine(0, {true, -120, 30}, NONE, {true, 100, 120});
    const std::vector<Candidate> c = candidates_of(m, vector_of(0, -20, 0, 10), 2);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_NEAR(c[0].angle[2], 10, 1e-4);
    EXPECT_NEAR(c[0].exceedance, 90, 1e-4);
    // C 270: 150 above the limits, its form -90 190 below them.
    const std::vector<Candidate> t = candidates_of(m, {std::sin(0.3), 0, std::cos(0.3)}, 2);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_NEAR(t[0].angle[2], 270, 1e-4);
    EXPECT_NEAR(t[0].exceedance, 150, 1e-4);
}

TEST(path_candidates, a_position_named_twice_counts_once) {
    // Types 6 and 8 give an angle and the same angle less a turn; the nutating types give C and
    // C less a turn for each B. On +-360 the forms of both coincide.
    EXPECT_EQ(candidates_of(agp630(), {0.6, 0, 0.8}).size(), 2u);  // B 36.87 and -323.13
    for (const Candidate& c : candidates_of(agp630(), {0.6, 0, 0.8})) EXPECT_EQ(c.solution, 1);
    EXPECT_EQ(candidates_of(ipac(), {0, 0.6, 0.8}).size(), 1u);  // A +-180: only 36.87
    const std::vector<Candidate> nutating = candidates_of(dmu50(), {0.3, 0.2, 0.9});
    ASSERT_EQ(nutating.size(), 4u);  // solutions 2 and 4 are 1 and 3 again
    const int solutions[] = {1, 1, 3, 3};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(nutating[n].solution, solutions[n]);
    EXPECT_EQ(nutating[0].exceedance, 0);
    EXPECT_GT(nutating[2].exceedance, 0);  // -B lies below B's 0..180
}

TEST(path_candidates, pole_rows_leave_c_out) {
    // Type 0 on the pole: A 0 and -0 coincide once C does not count.
    const std::vector<Candidate> c = candidates_of(ac_table(), {0, 0, 1});
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].angle[0], 0);
    EXPECT_EQ(c[0].exceedance, 0);
    // No C axis: no pole either.
    const double v[3] = {1e-7, 0, 1};
    EXPECT_FALSE(is_pole(fsqv(), path_solve(Model::type_4, v)));
    EXPECT_TRUE(is_pole(ac_table(), path_solve(Model::type_0, v)));
    const double off[3] = {2e-6, 0, 1};
    EXPECT_FALSE(is_pole(ac_table(), path_solve(Model::type_0, off)));
}

TEST(path_candidates, wide_limits_keep_five_forms_round_the_middle) {
    const MachineRow m = make_machine(0, {true, -120, 30}, NONE, {true, -3600, 3600});
    const std::vector<Candidate> c = candidates_of(m, vector_of(0, -20, 0, 10), 2);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_NEAR(c[0].angle[2], -710, 1e-3);
    EXPECT_NEAR(c[4].angle[2], 730, 1e-3);
}

TEST(path_check, refuses_what_it_cannot_follow) {
    struct Case {
        MachineRow machine;
        PathOptions options;
        const char* message;
    };
    PathOptions solution3;
    solution3.solution = 3;
    PathOptions negative_step;
    negative_step.max_step = -1;
    PathOptions infinite_start;
    infinite_start.has_start = true;
    infinite_start.start[1] = std::numeric_limits<double>::infinity();
    PathOptions no_rows;
    no_rows.max_pending_rows = 0;
    const Case cases[] = {
        {make_machine(99, NONE, NONE, NONE), {}, "kinematic type 99 has no machine model to follow a path with"},
        {make_machine(-1, NONE, NONE, NONE), {}, "kinematic type -1 has no machine model to follow a path with"},
        {make_machine(0, {true, 30, -120}, NONE, NONE), {}, "axis A: the travel limits 30..-120 are no range"},
        {variaxis(), solution3, "solution 3: kinematic type 0 has solutions 1..2"},
        {variaxis(), negative_step, "the largest step must be a finite number of degrees, 0 or more"},
        {variaxis(), infinite_start, "the start angles must be finite"},
        {variaxis(), no_rows, "at least one row must be held"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(path_check(c.machine, c.options), c.message);
        EXPECT_THROW(PathAnalysis(c.machine, c.options, nullptr), std::invalid_argument) << c.message;
        EXPECT_THROW(PathNcAnalysis(c.machine, c.options, nullptr), std::invalid_argument) << c.message;
    }
    PathOptions solution4;
    solution4.solution = 4;
    EXPECT_EQ(path_check(dmu50(), solution4), "");
    // A limit on an axis the machine lacks is not looked at.
    EXPECT_EQ(path_check(make_machine(0, {true, -1, 1}, {false, 5, -5}, NONE), {}), "");
}

}  // namespace
