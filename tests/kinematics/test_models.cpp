// The machine models against their tables of cases, to the digits the tables print.
#include <gtest/gtest.h>

#include <string>

#include "kinematics.h"
#include "printed.h"

namespace {

// The square root of 1/2: (0.5, -0.5, UNIT_DIAGONAL) has squared length 0.25 + 0.25 + 0.5 = 1, so
// the solver uses it as given.
constexpr double UNIT_DIAGONAL = 0.7071067811865476;

// The axis is taken by reference so that the caller can also check the vector the solver hands
// back: unchanged for some types, flattened or mirrored for others.
AngleSet to_angles(int type, ToolAxis& axis) {
    AngleSet angles;
    for (double& slot : angles.slot) {
        slot = 99.0;  // every slot must be overwritten
    }
    solve_kinematics(type, TO_ANGLES, angles, axis);
    return angles;
}

ToolAxis to_vector(int type, double a, double b, double c) {
    AngleSet angles{};
    angles.slot[0] = a;
    angles.slot[1] = b;
    angles.slot[2] = c;
    // Starts from values no unit vector can have, so a component the model fails to write shows up
    // in the comparison.
    ToolAxis axis{9, 9, 9};
    solve_kinematics(type, TO_VECTOR, angles, axis);
    return axis;
}

std::string trace(int type, const ToolAxis& axis) { return "type " + std::to_string(type) + " " + describe(axis); }

// ---- Types 0 and 7: (A, C) and (-A, C + pi); B and solutions 3, 4 are 0.

struct AcCase {
    int type;
    ToolAxis axis;
    // Expected texts for solution 1 and then solution 2. They are text rather than numbers so that
    // the sign of a zero is checked as well.
    const char* a1;
    const char* c1;
    const char* a2;
    const char* c2;
};

TEST(models_ac, to_angles) {
    // A1 is acos(k) and C1 is the heading that satisfies i = sin A sin C, j = -sin A cos C. For
    // (0.6, 0.8, 0) that gives A = 90 and C = 90 + 53.13 = 143.13. C2 adds half a turn and drops a
    // full one when it reaches it, so 270 becomes 90 and 180 becomes 0. A2 is A1 negated, hence
    // "-0" for a vertical tool.
    const AcCase cases[] = {
        {0, {0, 0, 1}, "0", "90.00000154", "-0", "270.00000461"},
        {7, {0, 0, 1}, "0", "180.00000307", "-0", "0"},
        {0, {1, 0, 0}, "90.00000154", "90.00000154", "-90.00000154", "270.00000461"},
        {7, {1, 0, 0}, "90.00000154", "90.00000154", "-90.00000154", "270.00000461"},
        {0, {-1, 0, 0}, "90.00000154", "270.00000461", "-90.00000154", "90.00000154"},
        {7, {-1, 0, 0}, "90.00000154", "270.00000461", "-90.00000154", "90.00000154"},
        {0, {0, 1, 0}, "90.00000154", "180.00000307", "-90.00000154", "0"},
        {7, {0, 1, 0}, "90.00000154", "180.00000307", "-90.00000154", "0"},
        {0, {0, -1, 0}, "90.00000154", "0", "-90.00000154", "180.00000307"},
        {7, {0, -1, 0}, "90.00000154", "0", "-90.00000154", "180.00000307"},
        {0, {0, -0.6, -0.8}, "143.13010480", "0", "-143.13010480", "180.00000307"},
        {7, {0, -0.6, -0.8}, "143.13010480", "0", "-143.13010480", "180.00000307"},
        {0, {0.6, 0.8, 0}, "90.00000154", "143.13010480", "-90.00000154", "323.13010787"},
        {7, {0.6, 0.8, 0}, "90.00000154", "143.13010480", "-90.00000154", "323.13010787"},
        {0, {0.6, 0, 0.8}, "36.86989827", "90.00000154", "-36.86989827", "270.00000461"},
        {7, {0.6, 0, 0.8}, "36.86989827", "90.00000154", "-36.86989827", "270.00000461"},
        {0, {0.5, -0.5, UNIT_DIAGONAL}, "45.00000077", "45.00000077", "-45.00000077", "225.00000384"},
        {7, {0.5, -0.5, UNIT_DIAGONAL}, "45.00000077", "45.00000077", "-45.00000077", "225.00000384"},
    };
    for (const AcCase& c : cases) {
        SCOPED_TRACE(trace(c.type, c.axis));
        ToolAxis axis = c.axis;
        const AngleSet angles = to_angles(c.type, axis);
        // Entries left null stand for slots that must print as positive 0. As to_angles fills the
        // slots with 99 first, this also proves that the model wrote them.
        SlotTexts want{};
        want[A1] = c.a1;
        want[C1] = c.c1;
        want[A2] = c.a2;
        want[C2] = c.c2;
        EXPECT_TRUE(slots_print_as(angles, want));
        // Compared exactly, not as text: these inputs are within the tolerance of unit length, so
        // neither the frame nor the model may alter a bit.
        EXPECT_EQ(axis.i, c.axis.i);
        EXPECT_EQ(axis.j, c.axis.j);
        EXPECT_EQ(axis.k, c.axis.k);
    }
}

// The exact boundary points where no rule holds leave C1 at 0; type 7's own first two rules move
// them. Within eps of vertical, rule 1 can leave C1 below 0. Type 7 keeps C1 = pi only while i is
// within eps of 0 too (the tool along Z); just outside that band the tilt is towards +X, pi/2.
TEST(models_ac, boundary_points) {
    struct BoundaryCase {
        int type;
        ToolAxis axis;
        const char* c1;
    };
    // The tolerance eps is 0.000001, and a component of exactly that size counts as neither zero
    // nor beyond zero. The rows with i = 0.0000005 and 0.0000011 sit on either side of it. The
    // negative result is atan(-0.0000005 / 0.000002) = atan(-0.25) = -14.04 degrees, which is not
    // lifted into the range from 0 to 360.
    const BoundaryCase cases[] = {
        {0, {-0.000001, 0.5, 0.8660254037844386}, "0"},
        {0, {0.5, 0.000001, 0.8660254037844386}, "0"},
        {7, {-0.000001, 0.5, 0.8660254037844386}, "0"},
        {7, {0.5, -0.000001, 0.8660254037844386}, "0"},
        {7, {-0.5, 0.000001, 0.8660254037844386}, "0"},
        {0, {-0.5, 0.000001, 0.8660254037844386}, "0"},
        {7, {0.5, 0.000001, 0.8660254037844386}, "90.00000154"},
        {7, {0.000001, 0.000001, 1}, "180.00000307"},
        {7, {-0.0000005, 0, 1}, "180.00000307"},
        {7, {0.0000011, 0, 1}, "90.00000154"},
        {0, {-0.0000005, -0.000002, 1}, "-14.03624371"},
        {7, {-0.0000005, -0.000002, 1}, "-14.03624371"},
    };
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(trace(c.type, c.axis));
        ToolAxis axis = c.axis;
        // Only C1 is compared here; the other slots are covered by the table above.
        EXPECT_TRUE(prints_as(to_angles(c.type, axis).slot[C1], c.c1));
    }
}

struct VectorCase {
    int type;
    // All three angles are always passed, even those the model ignores. Rows that differ only in
    // an ignored angle must give the same vector.
    double a;
    double b;
    double c;
    // The number of decimals written in a row sets the precision of its check, so ten or nine
    // digits here are deliberate and shortening one loosens the test.
    const char* i;
    const char* j;
    const char* k;
};

// Walks the half-open range from begin up to but not including end, and goes on after a failed row
// so that each bad row is reported with its own trace.
void expect_vectors(const VectorCase* begin, const VectorCase* end) {
    for (const VectorCase* c = begin; c != end; ++c) {
        SCOPED_TRACE("type " + std::to_string(c->type) + " angles " + std::to_string(c->a) + " " +
                     std::to_string(c->b) + " " + std::to_string(c->c));
        EXPECT_TRUE(axis_prints_as(to_vector(c->type, c->a, c->b, c->c), c->i, c->j, c->k));
    }
}

TEST(models, to_vector) {
    // The small residues come from the short pi: cos(1.5707963) is 0.0000000268, not 0. For type 0
    // at A = -45, C = 30 the row follows i = sin A sin C = -0.7071 * 0.5 = -0.3536, j = -sin A cos
    // C = 0.6124 and k = cos A = 0.7071.
    const VectorCase cases[] = {
        // Types 0 and 7 read A and C; 90 degrees is 1.5707963 radians.
        {0, 90, 0, 90, "1.0000000000", "-0.0000000268", "0.0000000268"},
        {7, 90, 0, 90, "1.0000000000", "-0.0000000268", "0.0000000268"},
        {0, 90, 55, 90, "1.0000000000", "-0.0000000268", "0.0000000268"},
        {0, 0, 0, 0, "0", "-0", "1"},
        {7, 0, 0, 30, "0", "-0", "1"},
        {0, -45, 0, 30, "-0.35355338", "0.61237243", "0.70710679"},
        {7, -45, 0, 30, "-0.35355338", "0.61237243", "0.70710679"},
        // Type 4 reads A and B.
        {4, 30, 45, 0, "0.61237243", "-0.49999999", "0.61237245"},
        {4, 30, 45, 77, "0.61237243", "-0.49999999", "0.61237245"},
        {4, 0, 0, 0, "0", "-0", "1"},
        // Types 6 and 8 read one angle and write 0 off their plane.
        {6, 0, 90, 0, "1", "0", "0.00000003"},
        {6, 45, -30, 45, "-0.49999999", "0", "0.86602541"},
        {8, 90, 0, 0, "0", "1", "0.00000003"},
        {8, 180, 45, 45, "0", "0.00000005", "-1"},
        // Types 1 and 2 read B and C, nine decimals; 180 degrees is 3.1415926 radians.
        {1, 0, 90, 0, "0.707106791", "-0.499999987", "0.500000013"},
        {1, 0, 180, 0, "0.000000038", "-1.000000000", "0.000000000"},
        {1, 0, 90, 90, "0.500000006", "0.707106777", "0.500000013"},
        {1, 0, 180, 90, "1.000000000", "0.000000011", "0.000000000"},
        {2, 0, 90, 0, "0.707106791", "0.499999987", "0.500000013"},
        {2, 0, 180, 0, "0.000000038", "1.000000000", "0.000000000"},
        {2, 0, 90, 90, "-0.499999968", "0.707106804", "0.500000013"},
        {2, 0, 180, 90, "-1.000000000", "0.000000065", "0.000000000"},
        {2, 33, 180, 90, "-1.000000000", "0.000000065", "0.000000000"},
        // Types 3 and 5, nine decimals.
        {3, 0, 90, 0, "1.000000000", "0.000000000", "0.000000027"},
        {3, 0, 90, 90, "0.000000027", "1.000000000", "0.000000027"},
        {3, 30, 45, 60, "0.353553397", "0.612372421", "0.707106791"},
        {5, 90, 0, 0, "-0", "1.000000000", "0.000000027"},
        {5, 90, 0, 90, "-1.000000000", "0.000000027", "0.000000027"},
        {5, 30, 45, 60, "-0.433012691", "0.250000004", "0.866025408"},
    };
    expect_vectors(std::begin(cases), std::end(cases));
}

// Where the tables say "any", the zeros may carry either sign.
TEST(models, to_vector_with_the_tilt_at_zero_is_vertical) {
    struct ZeroTilt {
        int type;
        int tilt_slot;
    };
    // Each pair names a model and the slot of its tilt, 0 for A and 1 for B. Types 4, 6 and 8 are
    // absent because they have no separate turning angle that loses its effect when the tilt is
    // zero.
    const ZeroTilt models[] = {{0, 0}, {7, 0}, {1, 1}, {2, 1}, {3, 1}, {5, 0}};
    // Includes angles below 0 and above 180, since the turning angle must not matter whatever
    // quadrant it falls in.
    const double others[] = {0.0, 30.0, 135.0, -200.0, 271.0};
    for (const ZeroTilt& m : models) {
        for (double other : others) {
            SCOPED_TRACE("type " + std::to_string(m.type) + " other " + std::to_string(other));
            // Both angles other than the tilt get the same value, so the unused one is varied
            // along with the one that turns the tool.
            const ToolAxis axis = m.tilt_slot == 0 ? to_vector(m.type, 0, other, other)
                                                   : to_vector(m.type, other, 0, other);
            // EXPECT_EQ treats -0.0 and 0.0 as equal, which lets the zeros carry either sign; the
            // text comparison used elsewhere would reject one of them.
            EXPECT_EQ(axis.i, 0.0);
            EXPECT_EQ(axis.j, 0.0);
            EXPECT_EQ(axis.k, 1.0);
        }
    }
}

// ---- Type 4: one solution, no quadrant correction but for the horizontal tool.

struct AbCase {
    ToolAxis axis;
    const char* a1;
    const char* b1;
};

TEST(models_single, type_4_to_angles) {
    // A is -asin(j) and B is atan(i / k). For (0.5, -0.5, UNIT_DIAGONAL) that is A = 30 and B =
    // atan(0.7071) = 35.26. Without a quadrant correction (-0.6, 0, -0.8) gives the same B as
    // (0.6, 0, 0.8). With k = 0.0000011, just beyond eps, the quotient is used again and B falls
    // 0.000063 degrees short of the right angle.
    const AbCase cases[] = {
        {{0, 0, 1}, "-0", "0"},
        {{0, 1, 0}, "-90.00000154", "0"},
        {{0, -1, 0}, "90.00000154", "0"},
        // Horizontal (k within eps of 0): B = -+90 as i points, unless i is within eps too.
        {{1, 0, 0}, "-0", "90.00000154"},
        {{-1, 0, 0}, "-0", "-90.00000154"},
        {{0.6, 0.8, 0}, "-53.13010326", "90.00000154"},
        {{-0.6, -0.8, 0.0000005}, "53.13010326", "-90.00000154"},
        {{-1, 0, -0.0000005}, "-0", "-90.00000154"},
        {{0.0000005, 1, 0}, "-90.00000154", "0"},
        {{1, 0, 0.0000011}, "-0", "89.99993851"},
        {{0.6, 0, 0.8}, "-0", "36.86989827"},
        {{-0.6, 0, 0.8}, "-0", "-36.86989827"},
        {{-0.6, 0, -0.8}, "-0", "36.86989827"},
        {{0.5, -0.5, UNIT_DIAGONAL}, "30.00000051", "35.26439028"},
    };
    for (const AbCase& c : cases) {
        SCOPED_TRACE(trace(4, c.axis));
        ToolAxis axis = c.axis;
        SlotTexts want{};
        want[A1] = c.a1;
        want[B1] = c.b1;
        EXPECT_TRUE(slots_print_as(to_angles(4, axis), want));
    }
}

// ---- Types 6 and 8: the angle in [0, 2pi) and the same less a full turn.

struct SingleAxisCase {
    int type;
    ToolAxis axis;
    const char* first;
    const char* second;
    // The vector expected back: the input with the component off the model's plane set to 0 and
    // the remaining ones not rescaled.
    ToolAxis returned;
};

TEST(models_single, types_6_and_8_to_angles) {
    // The first angle is acos(k), taken from a full turn when i (type 6) or j (type 8) is negative
    // beyond eps. So (-0.6, 0, 0.8) gives 360 - 36.87 = 323.13, and the second solution is 323.13
    // - 360 = -36.87. A tool lying wholly off the plane comes back as (0, 0, 0), yet its k of 0
    // still gives 90.
    const SingleAxisCase cases[] = {
        {6, {0, 0, 1}, "0", "-360.00000614", {0, 0, 1}},
        {6, {0, 0, -1}, "180.00000307", "-180.00000307", {0, 0, -1}},
        {6, {1, 0, 0}, "90.00000154", "-270.00000461", {1, 0, 0}},
        {6, {-1, 0, 0}, "270.00000461", "-90.00000154", {-1, 0, 0}},
        {6, {0.6, 0, 0.8}, "36.86989827", "-323.13010787", {0.6, 0, 0.8}},
        {6, {-0.6, 0, 0.8}, "323.13010787", "-36.86989827", {-0.6, 0, 0.8}},
        {6, {-0.6, 0, -0.8}, "216.86990135", "-143.13010480", {-0.6, 0, -0.8}},
        {6, {0.6, 0.8, 0}, "90.00000154", "-270.00000461", {0.6, 0, 0}},
        {6, {0, 1, 0}, "90.00000154", "-270.00000461", {0, 0, 0}},
        // i exactly -eps is on neither side: the angle stays 0.
        {6, {-0.000001, 0, 1}, "0", "-360.00000614", {-0.000001, 0, 1}},
        {8, {0, 0, 1}, "0", "-360.00000614", {0, 0, 1}},
        {8, {0, 0, -1}, "180.00000307", "-180.00000307", {0, 0, -1}},
        {8, {0, 1, 0}, "90.00000154", "-270.00000461", {0, 1, 0}},
        {8, {0, -1, 0}, "270.00000461", "-90.00000154", {0, -1, 0}},
        {8, {0, -0.6, 0.8}, "323.13010787", "-36.86989827", {0, -0.6, 0.8}},
        {8, {0, -0.6, -0.8}, "216.86990135", "-143.13010480", {0, -0.6, -0.8}},
        {8, {1, 0, 0}, "90.00000154", "-270.00000461", {0, 0, 0}},
    };
    for (const SingleAxisCase& c : cases) {
        SCOPED_TRACE(trace(c.type, c.axis));
        ToolAxis axis = c.axis;
        const AngleSet angles = to_angles(c.type, axis);
        const int slot = c.type == 6 ? B1 : A1;
        SlotTexts want{};
        want[static_cast<std::size_t>(slot)] = c.first;
        // Each solution takes three slots, A, B and C, so adding 3 reaches the same angle in the
        // next solution.
        want[static_cast<std::size_t>(slot + 3)] = c.second;
        EXPECT_TRUE(slots_print_as(angles, want));
        EXPECT_EQ(axis.i, c.returned.i);
        EXPECT_EQ(axis.j, c.returned.j);
        EXPECT_EQ(axis.k, c.returned.k);
    }
}

// ---- Types 1 and 2: B with C1, C2 and -B with C3, C4; A is 0 throughout.

struct NutatingCase {
    int type;
    ToolAxis axis;
    // One text serves B1 and B2, and minus_b serves B3 and B4; within each pair only C differs.
    const char* b;
    const char* c1;
    const char* c2;
    const char* minus_b;
    const char* c3;
    const char* c4;
};

TEST(models_nutating, to_angles) {
    // B comes from k = (1 + cos B) / 2, so k = 0.7071 gives acos(0.4142) = 65.53. At that B and C
    // = 0, type 1 points its horizontal part at -24.47 degrees, so C1 = 45 + 24.47 = 69.47 brings
    // it to the heading of (0.5, 0.5). With -B the part starts at 204.47, hence C3 = 45 - 204.47 +
    // 360 = 200.53. C2 and C4 are a full turn less, except that a C of exactly 0 is repeated as 0.
    const NutatingCase cases[] = {
        {1, {0, 0, 1}, "0", "180.00000307", "-180.00000307", "-0", "180.00000307", "-180.00000307"},
        {1, {1, 0, 0}, "180.00000307", "90.00000154", "-270.00000461", "-180.00000307", "90.00000154", "-270.00000461"},
        {1, {0, 1, 0}, "180.00000307", "180.00000307", "-180.00000307", "-180.00000307", "180.00000307", "-180.00000307"},
        {1, {-1, 0, 0}, "180.00000307", "270.00000461", "-90.00000154", "-180.00000307", "270.00000461", "-90.00000154"},
        {1, {0, -1, 0}, "180.00000307", "0", "0", "-180.00000307", "0", "0"},
        {1, {0.5, 0.5, UNIT_DIAGONAL}, "65.53020060", "69.46980142", "-290.53020472", "-65.53020060", "200.53020319", "-159.46980295"},
        {1, {0, 0, -1}, "0", "180.00000307", "-180.00000307", "-0", "180.00000307", "-180.00000307"},
        // Tilts of 0.03 degrees: the quadrant tests judge the projections' direction, not their size.
        {1, {0, 0.0005236, 0.99999986}, "0.04287624", "90.01516057", "-269.98484557", "-0.04287624", "269.98484557", "-90.01516057"},
        {1, {0.0005236, 0, 0.99999986}, "0.04287624", "0.01515904", "-359.98484710", "-0.04287624", "179.98484403", "-180.01516211"},
        {1, {0, -0.0005236, 0.99999986}, "0.04287624", "270.01516364", "-89.98484250", "-0.04287624", "89.98484250", "-270.01516364"},
        // One component just within eps, the other beyond: a projection within eps of 0 and one above.
        {1, {0.0009611, -0.0000005, 0.9999995381}, "0.07788013", "359.99773353", "-0.00227261", "-0.07788013", "179.94266089", "-180.05734525"},
        // On the pole (i and j both within eps) any C serves: C stays at the rules' pi.
        {1, {0.0000009, 0.0000004, 0.9999999999}, "0.00114592", "180.00000307", "-180.00000307", "-0.00114592", "180.00000307", "-180.00000307"},
        {2, {0, 0, 1}, "0", "180.00000307", "-180.00000307", "-0", "180.00000307", "-180.00000307"},
        {2, {1, 0, 0}, "180.00000307", "270.00000461", "-90.00000154", "-180.00000307", "270.00000461", "-90.00000154"},
        {2, {0, 1, 0}, "180.00000307", "0", "0", "-180.00000307", "0", "0"},
        {2, {-1, 0, 0}, "180.00000307", "90.00000154", "-270.00000461", "-180.00000307", "90.00000154", "-270.00000461"},
        {2, {0, -1, 0}, "180.00000307", "180.00000307", "-180.00000307", "-180.00000307", "180.00000307", "-180.00000307"},
        {2, {0.5, 0.5, UNIT_DIAGONAL}, "65.53020060", "20.53020012", "-339.46980602", "-65.53020060", "249.46980449", "-110.53020165"},
        {2, {0, 0.0005236, 0.99999986}, "0.04287624", "89.98484250", "-270.01516364", "-0.04287624", "270.01516364", "-89.98484250"},
        {2, {0.0005236, 0, 0.99999986}, "0.04287624", "359.98484710", "-0.01515904", "-0.04287624", "180.01516211", "-179.98484403"},
    };
    for (const NutatingCase& c : cases) {
        SCOPED_TRACE(trace(c.type, c.axis));
        ToolAxis axis = c.axis;
        // The A slots are left null in each solution and so must print as positive 0.
        SlotTexts want{};
        want[B1] = c.b;
        want[C1] = c.c1;
        want[B2] = c.b;
        want[C2] = c.c2;
        want[B3] = c.minus_b;
        want[C3] = c.c3;
        want[B4] = c.minus_b;
        want[C4] = c.c4;
        EXPECT_TRUE(slots_print_as(to_angles(c.type, axis), want));
    }
}

// Type 1 mirrors k < 0 (a plain test, no tolerance) and returns the mirrored vector; type 2 does not.
TEST(models_nutating, type_1_returns_the_mirrored_k) {
    ToolAxis axis{0, 0, -1};
    to_angles(1, axis);
    EXPECT_TRUE(axis_prints_as(axis, "0", "0", "1"));

    // This k is a tenth of eps below zero, so a test with tolerance would leave it negative.
    axis = {0.6, 0.8, -0.0000001};
    to_angles(1, axis);
    // Exact equality holds because changing a sign loses no bits and a vector this close to unit
    // length is not rescaled.
    EXPECT_EQ(axis.k, 0.0000001);

    // The axis is set afresh because the call above overwrote it.
    axis = {0, 0, -1};
    to_angles(2, axis);
    EXPECT_EQ(axis.k, -1.0);
}

// ---- Types 3 and 5: the tilt with C1 and the negated tilt with C1 + pi.

struct TiltCase {
    int type;
    ToolAxis axis;
    // The tilt is B for type 3 and A for type 5; tilt2 is its negation, so a zero tilt expects
    // "-0" in the second solution.
    const char* tilt1;
    const char* c1;
    const char* tilt2;
    const char* c2;
};

TEST(models_tilt, to_angles) {
    // C1 is not always within one turn. Type 3 gives a full 360 for a tool along +X, and j =
    // 0.0000001 adds 0.00000573 degrees on top. Type 5 gives "-0" along +Y and slips just below 0
    // for i = 0.0000001. C2 is half a turn on, less a full turn where the sum reaches one, so 270
    // becomes 90 and 360 becomes 180.
    const TiltCase cases[] = {
        {3, {0, 0, 1}, "0", "270.00000461", "-0", "90.00000154"},
        {3, {1, 0, 0}, "90.00000154", "360.00000614", "-90.00000154", "180.00000307"},
        {3, {0, 1, 0}, "90.00000154", "90.00000154", "-90.00000154", "270.00000461"},
        {3, {0, 0, -1}, "180.00000307", "270.00000461", "-180.00000307", "90.00000154"},
        {3, {-1, 0, 0}, "90.00000154", "180.00000307", "-90.00000154", "0"},
        {3, {0, -1, 0}, "90.00000154", "270.00000461", "-90.00000154", "90.00000154"},
        {3, {0.5, 0.5, UNIT_DIAGONAL}, "45.00000077", "45.00000077", "-45.00000077", "225.00000384"},
        {3, {1, 0.0000001, 0}, "90.00000154", "360.00001187", "-90.00000154", "180.00000880"},
        {5, {0, 0, 1}, "0", "90.00000154", "-0", "270.00000461"},
        {5, {1, 0, 0}, "90.00000154", "270.00000461", "-90.00000154", "90.00000154"},
        {5, {0, 1, 0}, "90.00000154", "-0", "-90.00000154", "180.00000307"},
        {5, {0, 0, -1}, "180.00000307", "90.00000154", "-180.00000307", "270.00000461"},
        {5, {-1, 0, 0}, "90.00000154", "90.00000154", "-90.00000154", "270.00000461"},
        {5, {0, -1, 0}, "90.00000154", "180.00000307", "-90.00000154", "0"},
        {5, {0.5, 0.5, UNIT_DIAGONAL}, "45.00000077", "315.00000537", "-45.00000077", "135.00000230"},
        {5, {0.0000001, 1, 0}, "90.00000154", "-0.00000573", "-90.00000154", "179.99999734"},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(trace(c.type, c.axis));
        ToolAxis axis = c.axis;
        const std::size_t tilt = c.type == 3 ? B1 : A1;
        SlotTexts want{};
        want[tilt] = c.tilt1;
        want[C1] = c.c1;
        want[tilt + 3] = c.tilt2;
        want[C2] = c.c2;
        EXPECT_TRUE(slots_print_as(to_angles(c.type, axis), want));
        // Neither type alters the vector, even when it points down, so the components must come
        // back exactly as they went in.
        EXPECT_EQ(axis.i, c.axis.i);
        EXPECT_EQ(axis.j, c.axis.j);
        EXPECT_EQ(axis.k, c.axis.k);
    }
}

}  // namespace
