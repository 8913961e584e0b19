/*
 * Checks spherical_transform in both directions against figures held as text, so a case fails when
 * the printed digits differ. Each test fills an AngleSet with a sentinel, makes one call, then
 * compares the first three slots and the axis with the case's row. Both arguments are results as
 * well as inputs: to angles also rewrites the axis, and to vector also rewrites the angles. The
 * remaining nine slots must come back exactly as they were filled.
 */
#include <gtest/gtest.h>

#include "kinematics.h"
#include "printed.h"

namespace {

// Differs from each angle and radius expected below, so a slot that was never written cannot pass
// for a result.
constexpr double UNTOUCHED = 42.0;

AngleSet untouched_angles() {
    AngleSet angles;
    for (double& slot : angles.slot) {
        slot = UNTOUCHED;
    }
    return angles;
}

void expect_rest_untouched(const AngleSet& angles) {
    // Slots 0 to 2 hold theta, phi and r; exact equality is right for the others because nothing
    // may be computed into them.
    for (int n = 3; n < 12; ++n) {
        EXPECT_EQ(angles.slot[n], UNTOUCHED) << "slot " << n;
    }
}

struct SphericalCase {
    ToolAxis in;
    const char* theta;
    const char* phi;
    const char* r;
    const char* i;  // axis returned
    const char* j;
    const char* k;
};

TEST(spherical_transform, to_angles) {
    const SphericalCase cases[] = {
        {{0, 0, 1}, "0", "0", "1", "0", "0", "1"},
        // Theta is not folded: the downward tool reads 180.00000307, not 0.00000307 (upward).
        {{0, 0, -1}, "180.00000307", "0", "1", "0", "0", "-1"},
        {{0, 0, 0}, "0", "0", "1", "0", "0", "1"},
        {{3, 0, 4}, "36.86989827", "0", "1", "0.6", "0", "0.8"},
        {{1, 0, 0}, "90.00000154", "0", "1", "1", "0", "0"},
        {{-1, 0, 0}, "90.00000154", "180.00000307", "1", "-1", "0", "0"},
        {{0, 1, 0}, "90.00000154", "90.00000154", "1", "0", "1", "0"},
        {{0, -1, 0}, "90.00000154", "270.00000461", "1", "0", "-1", "0"},
        {{0.6, -0.8, 0}, "90.00000154", "306.86990288", "1", "0.6", "-0.8", "0"},
        {{0.0000001, -0.0000001, 1}, "0", "0", "1", "0.0000001", "-0.0000001", "1"},
        // Within the tolerance of unit length: used, and measured, as given.
        {{0.6, 0, 0.8000004}, "36.86986008", "0", "1.00000032", "0.6", "0", "0.8000004"},
    };
    for (const SphericalCase& c : cases) {
        SCOPED_TRACE(describe(c.in));
        AngleSet angles = untouched_angles();
        // A copy, because the call overwrites the axis: {3, 0, 4} comes back as 0.6, 0, 0.8.
        ToolAxis axis = c.in;
        spherical_transform(TO_ANGLES, angles, axis);
        EXPECT_TRUE(prints_as(angles.slot[0], c.theta));
        EXPECT_TRUE(prints_as(angles.slot[1], c.phi));
        EXPECT_TRUE(prints_as(angles.slot[2], c.r));
        EXPECT_TRUE(axis_prints_as(axis, c.i, c.j, c.k));
        expect_rest_untouched(angles);
    }
}

// The angles go in as numbers and come back in normalised form: theta -30 with phi 0 returns as
// theta 30 with phi near 180, the same direction with a positive tilt.
struct SphericalVectorCase {
    double theta;
    double phi;
    double r;  // never read
    const char* i;
    const char* j;
    const char* k;
    const char* theta_back;
    const char* phi_back;
};

TEST(spherical_transform, to_vector_also_returns_normalised_angles) {
    const SphericalVectorCase cases[] = {
        {90, 0, 5, "1", "0", "0.00000003", "90", "0"},
        {-30, 0, 1, "-0.49999999", "-0", "0.86602541", "30", "180.00000307"},
        {180, 0, 1, "0.00000005", "0", "-1", "179.99999999", "0"},
        {0, 0, 1, "0", "0", "1", "0", "0"},
        {0, 45, 7, "0", "0", "1", "0", "0"},
        {0, 123, 7, "-0", "0", "1", "0", "0"},
    };
    for (const SphericalVectorCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.theta) + " " + std::to_string(c.phi));
        AngleSet angles = untouched_angles();
        angles.slot[0] = c.theta;
        angles.slot[1] = c.phi;
        angles.slot[2] = c.r;
        // No case expects 9, so a component the call failed to write would show.
        ToolAxis axis{9, 9, 9};
        spherical_transform(TO_VECTOR, angles, axis);
        EXPECT_TRUE(axis_prints_as(axis, c.i, c.j, c.k));
        EXPECT_TRUE(prints_as(angles.slot[0], c.theta_back));
        EXPECT_TRUE(prints_as(angles.slot[1], c.phi_back));
        // Cases put 5 and 7 in as r, yet 1 is expected back: the slot is overwritten, not kept.
        EXPECT_TRUE(prints_as(angles.slot[2], "1"));
        expect_rest_untouched(angles);
    }
}

}  // namespace
