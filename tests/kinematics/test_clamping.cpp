// No NaN out of finite input: a vector within the tolerance of unit length is used as given, so
// acos and asin may see arguments a little beyond [-1, 1]; type 2 sees 2k - 1 < -1 for k < 0.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "kinematics.h"
#include "printed.h"

namespace {

// The values near 1 miss it by 5e-7, so a vector such as (0, 0, 1.0000005) reaches acos unscaled.
// DBL_MAX overflows when squared, while 1e-300 and 4.9e-324 vanish when squared.
const double components[] = {0.0, 1.0000005, -1.0000005, 0.9999995, -0.9999995, 1e-7, -1e-7, 0.5,
                             -0.5, 1e-300, DBL_MAX, -DBL_MAX, 4.9e-324};

// Refuses infinity as well as NaN, in all twelve slots and in the returned vector.
bool all_finite(const AngleSet& angles, const ToolAxis& axis) {
    for (double slot : angles.slot) {
        if (!std::isfinite(slot)) {
            return false;
        }
    }
    return std::isfinite(axis.i) && std::isfinite(axis.j) && std::isfinite(axis.k);
}

TEST(clamping, no_nan_from_any_finite_vector) {
    for (double i : components) {
        for (double j : components) {
            for (double k : components) {
                // Type -1 is the test's own mark for spherical_transform; 9 is past the last
                // model, so the unknown-type path is covered too.
                for (int type = -1; type <= 9; ++type) {
                    AngleSet angles{};
                    ToolAxis axis{i, j, k};
                    if (type < 0) {
                        spherical_transform(TO_ANGLES, angles, axis);
                    } else {
                        solve_kinematics(type, TO_ANGLES, angles, axis);
                    }
                    // The message is built from the loop values because the call may have
                    // rewritten axis.
                    EXPECT_TRUE(all_finite(angles, axis)) << "type " << type << " " << describe({i, j, k});
                }
            }
        }
    }
}

TEST(clamping, no_nan_from_any_finite_angles) {
    // Angles near DBL_MAX would overflow if multiplied by pi before the division by 180, and the
    // sine of infinity is NaN.
    const double values[] = {0.0, 90.0, -180.0, 1e300, -1e300, DBL_MAX, -DBL_MAX, 4.9e-324};
    for (double a : values) {
        for (double b : values) {
            for (int type = -1; type <= 9; ++type) {
                AngleSet angles{};
                angles.slot[0] = a;
                angles.slot[1] = b;
                // The third angle repeats the first, so two loops are enough to put every extreme
                // value in each input slot.
                angles.slot[2] = a;
                ToolAxis axis{};
                if (type < 0) {
                    spherical_transform(TO_VECTOR, angles, axis);
                } else {
                    solve_kinematics(type, TO_VECTOR, angles, axis);
                }
                EXPECT_TRUE(all_finite(angles, axis)) << "type " << type << " " << a << " " << b;
            }
        }
    }
}

struct ClampCase {
    int type;  // -1: the spherical transform
    ToolAxis axis;
    // For the models, 0 is A1 and 1 is B1, the slot that receives the clamped acos or asin.
    int slot;
    const char* expected;
};

// Clamped to the end of the domain, the angle is the end value.
TEST(clamping, arguments_beyond_the_domain_read_as_its_end) {
    // Full pi converted back with the short pi 3.1415926 prints as 180.00000307, and half of it as
    // 90.00000154. For k = -0.8 type 2 forms 2 * -0.8 - 1 = -2.6, which must still read as -1.
    const ClampCase cases[] = {
        {0, {0, 0, 1.0000005}, 0, "0"},
        {0, {0, 0, -1.0000005}, 0, "180.00000307"},
        {3, {0, 0, -1.0000005}, 1, "180.00000307"},
        {5, {0, 0, 1.0000005}, 0, "0"},
        {4, {0, 1.0000005, 0}, 0, "-90.00000154"},
        {4, {0, -1.0000005, 0}, 0, "90.00000154"},
        {6, {0, 0, -1.0000005}, 1, "180.00000307"},
        {8, {0, 0, 1.0000005}, 0, "0"},
        {1, {0, 0, 1.0000005}, 1, "0"},
        {2, {0, 0, 1.0000005}, 1, "0"},
        // Type 2 does not mirror k < 0: 2k - 1 < -1 reads as B = pi.
        {2, {0, 0, -1}, 1, "180.00000307"},
        {2, {0.6, 0, -0.8}, 1, "180.00000307"},
        {-1, {0, 0, -1.0000005}, 0, "180.00000307"},
        {-1, {0, 0, 1.0000005}, 0, "0"},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " " + describe(c.axis));
        AngleSet angles{};
        // A working copy, since the solver writes to its axis and the case is const.
        ToolAxis axis = c.axis;
        if (c.type < 0) {
            spherical_transform(TO_ANGLES, angles, axis);
        } else {
            solve_kinematics(c.type, TO_ANGLES, angles, axis);
        }
        EXPECT_TRUE(prints_as(angles.slot[c.slot], c.expected));
        EXPECT_TRUE(all_finite(angles, axis));
    }
}

}  // namespace
