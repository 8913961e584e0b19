// Every solution, fed back through the to-vector direction of its type, gives the input again,
// away from the bands where a quadrant rule returns a fixed C by design.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kinematics.h"
#include "numeric.h"
#include "printed.h"

namespace {

constexpr int LATTICE_POINTS = 4000;
// A band of TOLERANCE, kept clear of by a factor of ten.
constexpr double BAND = 10.0 * TOLERANCE;

// A Fibonacci lattice: unit vectors spread evenly over the sphere.
std::vector<ToolAxis> unit_vectors() {
    std::vector<ToolAxis> vectors;
    const double golden_angle = full_pi() * (3.0 - std::sqrt(5.0));
    for (int n = 0; n < LATTICE_POINTS; ++n) {
        const double k = 1.0 - (2.0 * n + 1.0) / LATTICE_POINTS;
        const double r = std::sqrt(1.0 - k * k);
        vectors.push_back({r * std::cos(golden_angle * n), r * std::sin(golden_angle * n), k});
    }
    return vectors;
}

// The nutating models' projection X for the tilt s, as their quadrant rule sees it.
double nutating_x(int type, double s, const ToolAxis& v) {
    return type == 1 ? s * v.j - v.i * (v.k - 1.0) : s * v.j + v.i * (v.k - 1.0);
}

bool in_band(int type, const ToolAxis& v) {
    switch (type) {
    case 0:
    case 7:
        return std::fabs(v.j) < BAND;
    case 1:
    case 2: {
        const double b = std::acos(2.0 * v.k - 1.0);
        const double s = std::cos(PI_VALUE / 4.0) * std::sin(b);
        return v.k < 0.0 || std::fabs(nutating_x(type, s, v)) < BAND || std::fabs(nutating_x(type, -s, v)) < BAND;
    }
    case 3:
        return std::fabs(v.i) < BAND;
    case 5:
        return std::fabs(v.j) < BAND;
    default:
        return true;
    }
}

// Solution s (0-based) of a to-angles result, through the to-vector direction.
ToolAxis solution_back(int type, const AngleSet& angles, int s) {
    AngleSet one{};
    for (int n = 0; n < 3; ++n) {
        one.slot[n] = angles.slot[3 * s + n];
    }
    ToolAxis back{};
    solve_kinematics(type, TO_VECTOR, one, back);
    return back;
}

struct RoundTrip {
    int type;
    int solutions;
    double tolerance;
};

TEST(round_trip, every_solution_gives_the_input_back) {
    const RoundTrip trips[] = {{1, 4, 1e-8}, {2, 4, 1e-8}, {3, 2, 1e-14}, {5, 2, 1e-14},
                               {0, 2, 1e-14}, {7, 2, 1e-14}};
    const std::vector<ToolAxis> vectors = unit_vectors();
    for (const RoundTrip& trip : trips) {
        int checked = 0;
        for (const ToolAxis& v : vectors) {
            if (in_band(trip.type, v)) {
                continue;
            }
            ++checked;
            AngleSet angles{};
            ToolAxis axis = v;
            solve_kinematics(trip.type, TO_ANGLES, angles, axis);
            for (int s = 0; s < trip.solutions; ++s) {
                const ToolAxis back = solution_back(trip.type, angles, s);
                const double error = std::fmax(std::fabs(back.i - v.i), std::fmax(std::fabs(back.j - v.j), std::fabs(back.k - v.k)));
                EXPECT_LE(error, trip.tolerance) << "type " << trip.type << " solution " << s + 1 << " " << describe(v);
            }
        }
        EXPECT_GT(checked, LATTICE_POINTS / 3) << "type " << trip.type;
    }
}

// The vertical sits in every band, yet type 0 promises it back for both solutions.
TEST(round_trip, vertical_through_type_0) {
    AngleSet angles{};
    ToolAxis axis{0, 0, 1};
    solve_kinematics(0, TO_ANGLES, angles, axis);
    for (int s = 0; s < 2; ++s) {
        const ToolAxis back = solution_back(0, angles, s);
        EXPECT_EQ(back.i, 0.0) << "solution " << s + 1;
        EXPECT_EQ(back.j, 0.0) << "solution " << s + 1;
        EXPECT_EQ(back.k, 1.0) << "solution " << s + 1;
    }
}

}  // namespace
