#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>

#include "numeric.h"
#include "printed.h"

namespace {

struct PredicateCase {
    double a;
    int clearly_less;
    int less_or_near;
    int near_zero;
    int greater_or_near;
    int clearly_greater;
};

// Against b = 0: the two exact boundary points -eps and +eps sit in only one of each
// near-complementary pair.
TEST(numeric_predicates, boundary_points_against_zero) {
    // At -0.000001 clearly_less and greater_or_near are both 0, so a pair of branches built on
    // these two takes neither side. At +0.000001 the same happens to less_or_near and
    // clearly_greater. The near_zero column includes both ends.
    const PredicateCase cases[] = {
        {-0.000002, 1, 1, 0, 0, 0},
        {-0.000001, 0, 1, 1, 0, 0},
        {-0.0000005, 0, 1, 1, 1, 0},
        {0.0, 0, 1, 1, 1, 0},
        {0.0000005, 0, 1, 1, 1, 0},
        {0.000001, 0, 0, 1, 1, 0},
        {0.000002, 0, 0, 0, 1, 1},
    };
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(clearly_less(c.a, 0.0), c.clearly_less);
        EXPECT_EQ(less_or_near(c.a, 0.0), c.less_or_near);
        EXPECT_EQ(near_zero(c.a), c.near_zero);
        EXPECT_EQ(near_equal(c.a, 0.0), c.near_zero);
        EXPECT_EQ(greater_or_near(c.a, 0.0), c.greater_or_near);
        EXPECT_EQ(clearly_greater(c.a, 0.0), c.clearly_greater);
    }
}

TEST(numeric_predicates, shift_the_bound_not_the_value) {
    EXPECT_EQ(near_equal(1.0000005, 1.0), 1);
    EXPECT_EQ(near_equal(1.000002, 1.0), 0);
    // The bound b -+ TOLERANCE is formed first, then compared strictly.
    EXPECT_EQ(greater_or_near(10.0 - TOLERANCE, 10.0), 0);
    // The value is computed just as the bound is, so the two are the same double and a strict
    // comparison must give 0. Taking the difference first could let rounding decide instead.
    EXPECT_EQ(clearly_less(10.0 - TOLERANCE, 10.0), 0);
    EXPECT_EQ(less_or_near(10.0 + TOLERANCE, 10.0), 0);
    EXPECT_EQ(clearly_greater(10.0 + TOLERANCE, 10.0), 0);
}

// Results carry the short pi's error: pi radians read 180.00000307 degrees, and these are the
// digits the files and dialogs of the installed base show.
TEST(numeric_constants, full_pi_reads_in_degrees_with_the_short_pis_error) {
    EXPECT_EQ(full_pi(), std::numbers::pi);
    EXPECT_TRUE(prints_as(full_pi() * RAD_TO_DEG, "180.00000307"));
    EXPECT_TRUE(prints_as(full_pi() / 2.0 * RAD_TO_DEG, "90.00000154"));
    EXPECT_TRUE(prints_as(3.0 * full_pi() / 2.0 * RAD_TO_DEG, "270.00000461"));
    EXPECT_TRUE(prints_as(2.0 * full_pi() * RAD_TO_DEG, "360.00000614"));
}

// The two unit conversions agree with each other, so a typed angle comes back as typed; the
// short pi shows where a typed angle meets sin and cos.
TEST(numeric_constants, typed_angles_keep_their_digits_and_meet_the_short_pi) {
    const struct {
        double typed;
        const char* text;
    } typed_angles[] = {{30.0, "30"}, {45.0, "45"}, {90.0, "90"}, {-110.0, "-110"}, {400.0, "400"}, {0.1, "0.1"}};
    for (const auto& t : typed_angles) EXPECT_TRUE(prints_as(t.typed * DEG_TO_RAD * RAD_TO_DEG, t.text));
    EXPECT_TRUE(prints_as(PI_VALUE * RAD_TO_DEG, "180"));
    EXPECT_TRUE(prints_as(std::sin(180.0 * DEG_TO_RAD), "0.00000005"));
    EXPECT_TRUE(prints_as(std::cos(90.0 * DEG_TO_RAD), "0.00000003"));
    EXPECT_TRUE(prints_as(std::cos(180.0 * DEG_TO_RAD), "-1"));
}

struct WrapCase {
    double angle;
    double period;
    double expected;
};

TEST(wrap_angle, wraps_one_period_at_a_time_into_the_half_open_range) {
    const WrapCase cases[] = {
        {360, 360, 0},     {-360, 360, -360}, {720, 360, 0},     {-720, 360, -360},
        {370, 360, 10},    {-361, 360, -1},   {-450, 360, -90},  {540, 360, 180},
        {-540, 360, -180}, {359.9, 360, 359.9}, {270, 360, 270}, {-90, 360, -90},
        {180, 180, 0},     {-180, 180, -180}, {0, 360, 0},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(wrap_angle(c.angle, c.period), c.expected);
    }
    EXPECT_TRUE(std::signbit(wrap_angle(-0.0, 360.0)));
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Up to two million periods away the angle is stepped one period at a time, with the rounding
// every step adds; beyond that whole periods are taken away at once, exactly. A period of 0.1
// shows which way a value went. The expected values come from stepping and from fmod in another
// language's IEEE doubles, not from this code.
TEST(wrap_angle, steps_up_to_two_million_periods_then_takes_whole_periods) {
    const WrapCase cases[] = {
        // 10000 steps: the exact remainder would be 0.049999999999899014.
        {1000.05, 0.1, 0.04999999984106043},
        {-1000.05, 0.1, -0.04999999984106043},
        // 1999999.5 periods: still stepped, the rounding of two million steps included.
        {199999.95, 0.1, 0.049992846364415616},
        {-199999.95, 0.1, -0.049992846364415616},
        // 2000000.5 periods: whole periods first, then the exact remainder.
        {200000.05, 0.1, 0.04999999997725624},
        {-200000.05, 0.1, -0.04999999997725624},
        // Whole turns: stepping stops at the lower end of the range, the exact remainder is -0.
        {-360.0 * 2000000.0, 360.0, -360.0},
        {-360.0 * 2000001.0, 360.0, -0.0},
        {360.0 * 2000000.0 + 10.25, 360.0, 10.25},
        {360.0 * 2000001.0 + 10.25, 360.0, 10.25},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " by " << c.period);
        const double got = wrap_angle(c.angle, c.period);
        EXPECT_TRUE(same_bits(got, c.expected)) << std::hexfloat << got << " vs " << c.expected;
    }
}

// Where a step no longer changes the value, plain stepping would never return.
TEST(wrap_angle, returns_for_huge_values) {
    // 1e300 - 360 is 1e300 again in double arithmetic, so a loop would be stuck, and 3.6e10 would
    // need a hundred million steps. For these only the range is checked, not the value.
    const double angles[] = {1e300, -1e300, DBL_MAX, -DBL_MAX, 1e16, -1e19, 3.6e10, -7.2e12, 1e22 + 1e7};
    const double periods[] = {360.0, 180.0, 0.001};
    for (double period : periods) {
        for (double angle : angles) {
            SCOPED_TRACE(angle);
            const double got = wrap_angle(angle, period);
            EXPECT_GE(got, -period);
            EXPECT_LT(got, period);
        }
    }
    // Exact multiples of the period come out as whole periods removed.
    EXPECT_EQ(wrap_angle(360.0 * 1e12, 360.0), 0.0);
    // 360 * 1e12 + 90 is below 2^53 and so held exactly, which allows an exact remainder to be
    // expected.
    EXPECT_EQ(wrap_angle(360.0 * 1e12 + 90.0, 360.0), 90.0);
    EXPECT_EQ(wrap_angle(-360.0 * 1e12 - 90.0, 360.0), -90.0);
}

struct ConditionCase {
    ToolAxis in;
    ToolAxis out;
    double length;
    bool zero;
    bool normalised;
};

// Both orders replace a zero vector, leave a vector within the tolerance of unit length alone and
// survive squares that overflow.
TEST(vector_conditioning, zero_near_unit_and_overflowing_vectors) {
    const ConditionCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 1.0, true, false},
        {{0, 1e-7, 0}, {0, 0, 1}, 1.0, true, false},
        {{0, 0, 1.0000005}, {0, 0, 1.0000005}, 1.0000005, false, false},
        {{0, 3, 4}, {0, 0.6, 0.8}, 5.0, false, true},
        {{1e200, 0, 0}, {1, 0, 0}, HUGE_VAL, false, true},
        {{3e300, -4e300, 0}, {0.6, -0.8, 0}, HUGE_VAL, false, true},
    };
    for (auto condition : {condition_vector, condition_dialog_vector}) {
        for (const ConditionCase& c : cases) {
            SCOPED_TRACE(describe(c.in));
            ToolAxis v = c.in;
            const VectorCondition found = condition(v.i, v.j, v.k);
            EXPECT_EQ(v.i, c.out.i);
            EXPECT_EQ(v.j, c.out.j);
            EXPECT_EQ(v.k, c.out.k);
            EXPECT_EQ(found.length, c.length);
            EXPECT_EQ(found.zero, c.zero);
            EXPECT_EQ(found.normalised, c.normalised);
        }
    }
}

// The reason for two functions: the sums k² + j² + i² and i² + j² + k² round differently, and
// the last bit of each shows in the results of its callers.
TEST(vector_conditioning, the_two_summation_orders_differ_in_the_last_bit) {
    ToolAxis solver{0.1, 0.1, 0.3};
    ToolAxis dialog = solver;
    EXPECT_EQ(condition_vector(solver.i, solver.j, solver.k).length, 0.33166247903554);
    EXPECT_EQ(condition_dialog_vector(dialog.i, dialog.j, dialog.k).length, 0.33166247903553997);
    EXPECT_EQ(solver.k, 0.9045340337332908);
    EXPECT_EQ(dialog.k, 0.9045340337332909);
    EXPECT_EQ(solver.i, dialog.i);
}

}  // namespace
