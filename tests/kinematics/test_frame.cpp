// The solver frame: conditioning of the input vector, dispatch, and which outputs are written.
#include <gtest/gtest.h>

#include <cstring>

#include "kinematics.h"
#include "printed.h"

namespace {

// Fills all twelve slots with one value, so a test can tell a slot the solver wrote from one it
// left alone.
AngleSet filled_angles(double value) {
    AngleSet angles;
    for (double& slot : angles.slot) {
        slot = value;
    }
    return angles;
}

struct ConditioningCase {
    ToolAxis in;
    ToolAxis seen;  // what the model works on, hence what comes back for type 3
};

// Type 3 leaves the vector alone and its B1 = acos(k) shows the k the model saw.
TEST(solver_frame, conditions_the_vector_before_every_model) {
    const ConditioningCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 0, 2}, {0, 0, 1}},
        {{3, 0, 4}, {0.6, 0, 0.8}},
        {{1e-7, 0, 0}, {0, 0, 1}},
        // Within the tolerance of unit length: used as given.
        {{0, 0, 1.0000005}, {0, 0, 1.0000005}},
        {{0.6, 0, 0.8000004}, {0.6, 0, 0.8000004}},
    };
    for (const ConditioningCase& c : cases) {
        for (int type = 0; type <= 9; ++type) {
            if (type == 6 || type == 8) {
                continue;  // these zero a component of their own; below
            }
            SCOPED_TRACE(describe(c.in) + " type " + std::to_string(type));
            AngleSet angles = filled_angles(7.0);
            ToolAxis axis = c.in;
            solve_kinematics(type, TO_ANGLES, angles, axis);
            EXPECT_DOUBLE_EQ(axis.i, c.seen.i);
            EXPECT_DOUBLE_EQ(axis.j, c.seen.j);
            EXPECT_DOUBLE_EQ(axis.k, c.seen.k);
        }
    }
}

TEST(solver_frame, unknown_type_to_angles_gives_twelve_zeros_and_the_conditioned_vector) {
    for (int type : {9, -1, 99, -2147483647 - 1}) {
        SCOPED_TRACE(type);
        AngleSet angles = filled_angles(7.0);
        ToolAxis axis{3, 0, 4};
        solve_kinematics(type, TO_ANGLES, angles, axis);
        EXPECT_TRUE(slots_print_as(angles, {}));
        EXPECT_TRUE(axis_prints_as(axis, "0.6", "0", "0.8"));
    }
}

TEST(solver_frame, unknown_type_to_vector_gives_the_vertical) {
    // The angles are all 30, so a model that did run would tilt the vector; the exact (0, 0, 1)
    // shows that neither the angles nor the axis passed in had any effect.
    for (int type : {9, -1}) {
        SCOPED_TRACE(type);
        AngleSet angles = filled_angles(30.0);
        ToolAxis axis{0.6, 0.8, 0.0};
        solve_kinematics(type, TO_VECTOR, angles, axis);
        EXPECT_EQ(axis.i, 0.0);
        EXPECT_EQ(axis.j, 0.0);
        EXPECT_EQ(axis.k, 1.0);
        for (double slot : angles.slot) {
            EXPECT_EQ(slot, 30.0);
        }
    }
}

// Any non-zero direction means to angles.
TEST(solver_frame, every_nonzero_direction_converts_to_angles) {
    for (int direction : {1, -1, 2, 1000}) {
        AngleSet angles = filled_angles(7.0);
        ToolAxis axis{0, 0, 1};
        solve_kinematics(0, direction, angles, axis);
        // Type 0 gives C1 = 90.00000154 for the vertical, which differs both from the 7 filled in
        // and from a cleared slot.
        EXPECT_TRUE(prints_as(angles.slot[2], "90.00000154")) << direction;
    }
}

TEST(solver_frame, to_vector_never_writes_angles) {
    const double inputs[] = {0.0, 30.0, -45.0, 90.0, 180.0, 1e300, -1e-300};
    for (int type = -1; type <= 9; ++type) {
        for (double value : inputs) {
            AngleSet angles = filled_angles(value);
            // B1 gets a different value from its neighbours, so that a swap or copy between slots
            // would show.
            angles.slot[1] = value / 2.0;
            const AngleSet before = angles;
            ToolAxis axis{5, 5, 5};
            solve_kinematics(type, TO_VECTOR, angles, axis);
            // Comparing bytes also catches a zero whose sign changed, which == would let pass.
            EXPECT_EQ(std::memcmp(&angles, &before, sizeof angles), 0) << "type " << type << " value " << value;
        }
    }
}

// Two unrelated axes, one of them far from unit length, must end up byte for byte the same,
// including the signs of their zeros. A component the solver forgot to write would keep its
// different starting value.
TEST(solver_frame, to_vector_ignores_the_axis_passed_in) {
    for (int type = 0; type <= 8; ++type) {
        AngleSet angles = filled_angles(0.0);
        ToolAxis first{0.3, -0.2, 0.9};
        ToolAxis second{-4, 7, 0};
        solve_kinematics(type, TO_VECTOR, angles, first);
        solve_kinematics(type, TO_VECTOR, angles, second);
        EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0) << "type " << type;
    }
}

// Types 6 and 8 drop the component off their plane and do not normalise again.
TEST(solver_frame, single_axis_types_return_the_flattened_vector) {
    AngleSet angles = filled_angles(0.0);
    ToolAxis axis{0.6, 0.8, 0};
    solve_kinematics(6, TO_ANGLES, angles, axis);
    EXPECT_TRUE(axis_prints_as(axis, "0.6", "0", "0"));

    axis = {0.6, 0.8, 0};
    solve_kinematics(8, TO_ANGLES, angles, axis);
    EXPECT_TRUE(axis_prints_as(axis, "0", "0.8", "0"));
}

TEST(solver_frame, type_4_fills_only_solution_1) {
    AngleSet angles = filled_angles(7.0);
    ToolAxis axis{0.5, -0.5, 0.7071067811865476};
    solve_kinematics(4, TO_ANGLES, angles, axis);
    // Starts at A2. The fill of 7 means these zeros must have been written by the solver, not just
    // left over.
    for (int n = 3; n < 12; ++n) {
        EXPECT_EQ(angles.slot[n], 0.0) << n;
    }
}

// Axes in every quadrant, on the tolerance bands and pointing down: the first solutions and
// the vector as solve_kinematics gives them, bit for bit; the later slots untouched.
TEST(solver_frame, first_solutions_are_those_of_the_full_solve) {
    const ToolAxis axes[] = {{0.3, -0.4, 0.866}, {-0.6, 0.64, 0.48}, {-0.5, -0.5, -0.7071067811865476},
                             {1e-6, -1e-6, 1}, {0, 0, -1}, {3, 4, 0}, {0.8, 0, 0.6000001}};
    for (int type = -1; type <= 9; ++type) {
        for (const ToolAxis& in : axes) {
            for (int solutions = 1; solutions <= SOLUTION_COUNT; ++solutions) {
                SCOPED_TRACE(describe(in) + " type " + std::to_string(type) + " solutions " + std::to_string(solutions));
                AngleSet full = filled_angles(7.0);
                ToolAxis full_axis = in;
                solve_kinematics(type, TO_ANGLES, full, full_axis);
                AngleSet first = filled_angles(7.0);
                ToolAxis first_axis = in;
                solve_kinematics_first(type, TO_ANGLES, solutions, first, first_axis);
                EXPECT_EQ(std::memcmp(&first_axis, &full_axis, sizeof full_axis), 0);
                EXPECT_EQ(std::memcmp(first.slot, full.slot, sizeof(double) * 3 * solutions), 0);
                for (int n = 3 * solutions; n < 12; ++n) EXPECT_EQ(first.slot[n], 7.0) << n;
            }
        }
    }
}

// Finite but huge components: the squares overflow, the direction must survive.
TEST(solver_frame, huge_finite_components_keep_their_direction) {
    AngleSet angles = filled_angles(0.0);
    // 3e307 squared is beyond the range of a double, so a length taken straight from the squares
    // would be infinite and dividing by it would give a zero vector. The ratio 3 : 4 must still
    // come out as 0.6 and 0.8, and B1 as acos(0.8).
    ToolAxis axis{3e307, 0, 4e307};
    solve_kinematics(3, TO_ANGLES, angles, axis);
    EXPECT_TRUE(axis_prints_as(axis, "0.6", "0", "0.8"));
    EXPECT_TRUE(prints_as(angles.slot[1], "36.86989827"));
}

}  // namespace
