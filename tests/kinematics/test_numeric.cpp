/*
 * Pins down the small numeric helpers to exact values: the tolerant comparisons, the angle
 * constants and the folding of an angle by a period. The comparisons are probed on and around the
 * tolerance of 0.000001, where strict and inclusive bounds differ. The folding is checked by fixed
 * examples, then against a plain loop kept here as the reference, and last by its range for values
 * such a loop could not finish.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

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

// Exact equality is intended, because a change in the last bit of a constant could alter the
// printed digits elsewhere.
TEST(numeric_constants, two_values_of_pi) {
    EXPECT_EQ(full_pi(), 3.141592653589793);
    EXPECT_EQ(PI_VALUE, 3.1415926);
    EXPECT_EQ(DEG_TO_RAD, 0.017453292222222222);
    EXPECT_EQ(DEG_TO_RAD, PI_VALUE / 180.0);
    // The literal, one unit in the last place above the quotient.
    EXPECT_EQ(RAD_TO_DEG, 57.29578049044297);
    EXPECT_EQ(RAD_TO_DEG, std::nextafter(180.0 / PI_VALUE, 100.0));
    // Full pi times a factor built on 3.1415926 is slightly more than 180. This is where the odd
    // endings in the kinematics tables come from.
    EXPECT_TRUE(prints_as(full_pi() * RAD_TO_DEG, "180.00000307"));
    EXPECT_TRUE(prints_as(full_pi() / 2.0 * RAD_TO_DEG, "90.00000154"));
    EXPECT_TRUE(prints_as(3.0 * full_pi() / 2.0 * RAD_TO_DEG, "270.00000461"));
    EXPECT_TRUE(prints_as(2.0 * full_pi() * RAD_TO_DEG, "360.00000614"));
}

struct WrapCase {
    double angle;
    double period;
    double expected;
};

TEST(wrap_angle, folds_one_period_at_a_time_into_the_half_open_range) {
    // The range is [-period, period), two periods wide: 270 and -90 both stay as they are, 360
    // becomes 0 and -360 is kept. 540 loses one period and ends at 180, while -361 gains one and
    // ends at -1.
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
    // -0.0 == 0.0 is true, so the kept sign needs a check of its own.
    EXPECT_TRUE(std::signbit(wrap_angle(-0.0, 360.0)));
}

// The reference for wrap_angle. It ends only while one period is large enough to change the angle,
// so it must not be given values like 1e300.
double plain_stepping(double angle, double period) {
    while (angle < -period) {
        angle += period;
    }
    while (angle >= period) {
        angle -= period;
    }
    return angle;
}

// Within a million steps the result is the stepping's to the bit, with its accumulated rounding.
TEST(wrap_angle, matches_plain_stepping_bit_for_bit_up_to_a_million_steps) {
    const double angles[] = {1e6 * 360.0 + 10.3, -1e6 * 360.0 - 0.1, 123456789.123, -987654.321e2,
                             360.0 * 999999.0 + 359.999, 1e8 + 0.1};
    for (double angle : angles) {
        SCOPED_TRACE(angle);
        const double got = wrap_angle(angle, 360.0);
        const double want = plain_stepping(angle, 360.0);
        // Compares the bits, so a result that is merely close fails.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " vs " << want;
    }
    EXPECT_EQ(wrap_angle(0.1 + 180.0 * 1e6, 180.0), plain_stepping(0.1 + 180.0 * 1e6, 180.0));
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

}  // namespace
