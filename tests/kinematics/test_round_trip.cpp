// Every solution, fed back through the to-vector direction of its type, gives the input again:
// tightly, away from the bands where a quadrant rule returns a fixed C by design; and to within a
// small angle for every upward axis, the axes and the planes through them included, where the
// tolerance bands decide the quadrant.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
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

// ---- The whole core over upward axes, zeros and the axis directions included.

constexpr int SPHERICAL = -1;
constexpr int RANDOM_AXES = 20000;
// Components this close to 0 but not 0 fall in a tolerance band, where a quadrant rule may take
// the neighbouring quadrant's C by design; such axes are left out, exact zeros are not.
constexpr double BAND_EDGE = 1e-5;
constexpr int SHOWN_FAILURES = 5;

// Uniform in [-1, 1) from the generator's raw bits: std::mt19937_64's sequence is fixed by the
// standard, the distributions are not, so the sample is the same with every library.
double uniform_signed(std::mt19937_64& bits) { return static_cast<double>(bits() >> 11) * 0x1p-52 - 1.0; }

bool on_band_edge(double x) { return x != 0.0 && std::fabs(x) < BAND_EDGE; }

// Random axes with k >= 0; most with one or two components exactly 0 (either sign), then the
// five upward axis directions themselves.
std::vector<ToolAxis> upward_axes() {
    std::mt19937_64 bits(20260111);
    std::vector<ToolAxis> axes;
    for (int n = 0; n < RANDOM_AXES; ++n) {
        // Bit 0, 1, 2 of the pattern zero i, j, k; patterns 0..6 are used, so never all three.
        const int pattern = n % 7;
        double c[3] = {uniform_signed(bits), uniform_signed(bits), std::fabs(uniform_signed(bits))};
        for (int m = 0; m < 3; ++m) {
            if (pattern & (1 << m)) c[m] = (bits() & 1) != 0 ? -0.0 : 0.0;
        }
        const double length = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        if (length < 0.1) continue;
        const ToolAxis v{c[0] / length, c[1] / length, c[2] / length};
        if (on_band_edge(v.i) || on_band_edge(v.j) || on_band_edge(v.k)) continue;
        axes.push_back(v);
    }
    const ToolAxis directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}};
    axes.insert(axes.end(), std::begin(directions), std::end(directions));
    return axes;
}

// The angle between two directions, in radians; exact for tiny angles, unlike acos of the dot.
double angle_between(const ToolAxis& a, const ToolAxis& b) {
    const double cross_i = a.j * b.k - a.k * b.j;
    const double cross_j = a.k * b.i - a.i * b.k;
    const double cross_k = a.i * b.j - a.j * b.i;
    const double cross = std::sqrt(cross_i * cross_i + cross_j * cross_j + cross_k * cross_k);
    return std::atan2(cross, a.i * b.i + a.j * b.j + a.k * b.k);
}

struct CoreModel {
    int type;  // SPHERICAL: the spherical transform
    int solutions;
    double tolerance;  // radians
    // The axes the model describes: a single-axis head reaches only its own plane, type 4 only
    // axes with k >= 0, and the nutating heads take the mirrored tilt within eps of vertical.
    bool (*describes)(const ToolAxis&);
};

bool any_axis(const ToolAxis&) { return true; }
bool k_not_negative(const ToolAxis& v) { return v.k >= 0.0; }
bool in_x_z_plane(const ToolAxis& v) { return v.j == 0.0; }
bool in_y_z_plane(const ToolAxis& v) { return v.i == 0.0; }
bool off_vertical(const ToolAxis& v) { return !near_equal(v.k, 1.0); }

// The nutating heads test projections that shrink with the square of the tilt against the
// absolute tolerance. Below a tilt of about 1e-2 rad the tests look at them scaled (see
// nutating_heads_at_small_tilts); just above it C still snaps to a quadrant edge, and on this
// sample the tool comes back up to 6.8e-5 rad off, at a tilt of 0.67 degrees.
constexpr double NUTATING_TOLERANCE = 1e-4;
constexpr double CORE_TOLERANCE = 1e-6;

ToolAxis core_back(const CoreModel& model, const AngleSet& angles, int s) {
    if (model.type != SPHERICAL) return solution_back(model.type, angles, s);
    AngleSet one{};
    one.slot[0] = angles.slot[0];
    one.slot[1] = angles.slot[1];
    ToolAxis back{};
    spherical_transform(TO_VECTOR, one, back);
    return back;
}

TEST(round_trip, every_solution_of_every_model_returns_every_upward_axis) {
    // As many solutions as model_solution_count promises, each one a solution.
    const auto count = [](int type) { return model_solution_count(type == SPHERICAL ? Model::spherical : static_cast<Model>(type)); };
    const CoreModel models[] = {
        {0, count(0), CORE_TOLERANCE, any_axis},
        {1, count(1), NUTATING_TOLERANCE, off_vertical},
        {2, count(2), NUTATING_TOLERANCE, off_vertical},
        {3, count(3), CORE_TOLERANCE, any_axis},
        {4, count(4), CORE_TOLERANCE, k_not_negative},
        {5, count(5), CORE_TOLERANCE, any_axis},
        {6, count(6), CORE_TOLERANCE, in_x_z_plane},
        {7, count(7), CORE_TOLERANCE, any_axis},
        {8, count(8), CORE_TOLERANCE, in_y_z_plane},
        {SPHERICAL, count(SPHERICAL), CORE_TOLERANCE, any_axis},
    };
    EXPECT_EQ(model_solution_count(Model::none), 0);
    const std::vector<ToolAxis> axes = upward_axes();
    for (const CoreModel& model : models) {
        const std::string name = model.type == SPHERICAL ? "spherical" : "type " + std::to_string(model.type);
        int checked = 0;
        int failures = 0;
        for (const ToolAxis& v : axes) {
            if (!model.describes(v)) continue;
            ++checked;
            AngleSet angles{};
            ToolAxis axis = v;
            if (model.type == SPHERICAL) {
                spherical_transform(TO_ANGLES, angles, axis);
            } else {
                solve_kinematics(model.type, TO_ANGLES, angles, axis);
            }
            for (int s = 0; s < model.solutions; ++s) {
                const double error = angle_between(core_back(model, angles, s), v);
                if (error <= model.tolerance) continue;
                if (++failures <= SHOWN_FAILURES) {
                    ADD_FAILURE() << name << " solution " << s + 1 << " " << describe(v) << ": " << error << " rad";
                }
            }
        }
        EXPECT_EQ(failures, 0) << name << ": solutions off the input axis";
        // The single-axis heads see only the axes in their plane; still well over a thousand.
        EXPECT_GT(checked, 1000) << name;
    }
}

// ---- Near the vertical and in the horizontal, where a model's general formula gives no answer.

// Solution s's direction against v, for each solution of type's to-angles result: the largest.
double worst_of_solutions(int type, int solutions, const ToolAxis& v) {
    AngleSet angles{};
    ToolAxis axis = v;
    solve_kinematics(type, TO_ANGLES, angles, axis);
    double worst = 0.0;
    for (int s = 0; s < solutions; ++s) worst = std::fmax(worst, angle_between(solution_back(type, angles, s), v));
    return worst;
}

// Unit directions in the X-Y plane every 5 degrees; the four axis directions exactly, with a
// component of exactly 0.
struct Direction {
    double x;
    double y;
};
std::vector<Direction> azimuths() {
    constexpr int COUNT = 72;
    std::vector<Direction> directions;
    for (int d = 0; d < COUNT; ++d) {
        const double azimuth = 2.0 * full_pi() * d / COUNT;
        directions.push_back({std::cos(azimuth), std::sin(azimuth)});
    }
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double along = quarter < 2 ? 1.0 : -1.0;
        directions[static_cast<std::size_t>(quarter * COUNT / 4)] = quarter % 2 == 0 ? Direction{along, 0.0} : Direction{0.0, along};
    }
    return directions;
}

// Tilts from 2e-6 to 1e-2 rad out of the vertical, every 5 degrees of azimuth, and beside the
// four axis directions with the small component within, at and just beyond eps. There the
// nutating heads' projections shrink with the square of the tilt, below their tests' tolerance.
std::vector<ToolAxis> small_tilts() {
    constexpr int TILTS = 40;
    std::vector<ToolAxis> tilts;
    for (int n = 0; n <= TILTS; ++n) {
        const double tilt = 2e-6 * std::pow(1e-2 / 2e-6, static_cast<double>(n) / TILTS);
        const double k = std::cos(tilt);
        const double r = std::sin(tilt);
        for (const Direction& d : azimuths()) tilts.push_back({r * d.x, r * d.y, k});
        for (double beside : {0.5 * TOLERANCE, TOLERANCE, 1.1 * TOLERANCE, 3 * TOLERANCE}) {
            if (beside > r / 2.0) continue;
            const double along = std::sqrt(r * r - beside * beside);
            for (double a : {along, -along}) {
                for (double b : {beside, -beside}) {
                    tilts.push_back({a, b, k});
                    tilts.push_back({b, a, k});
                }
            }
        }
    }
    return tilts;
}

TEST(round_trip, nutating_heads_at_small_tilts) {
    constexpr double SMALL_TILT_TOLERANCE = 2e-10;  // radians
    const std::vector<ToolAxis> tilts = small_tilts();
    for (int type : {1, 2}) {
        int failures = 0;
        for (const ToolAxis& v : tilts) {
            const double error = worst_of_solutions(type, 4, v);
            if (error <= SMALL_TILT_TOLERANCE) continue;
            if (++failures <= SHOWN_FAILURES) ADD_FAILURE() << "type " << type << " " << describe(v) << ": " << error << " rad";
        }
        EXPECT_EQ(failures, 0) << "type " << type << ": solutions off the input axis";
    }
}

// Type 4 with the tool horizontal, k exactly 0 (either sign) and within eps of it either way: B
// is -+90 as i points; along +-Y (i = 0) B is 0 and A alone tilts the tool. Within eps of the
// horizontal the tool comes back off by |k| at most, and by 2|k| along +-Y below it, where the
// model mirrors k < 0 as everywhere.
TEST(round_trip, type_4_horizontal_tools) {
    for (double k : {0.0, -0.0, 0.9 * TOLERANCE, -0.9 * TOLERANCE}) {
        const double r = std::sqrt(1.0 - k * k);
        for (const Direction& d : azimuths()) {
            const ToolAxis v{r * d.x, r * d.y, k};
            EXPECT_LE(worst_of_solutions(4, 1, v), 2.0 * std::fabs(k) + 1e-10) << describe(v);
        }
    }
}

// Past its count a model writes no solution: those slots stay zero, and within it none is.
TEST(round_trip, a_model_writes_as_many_solutions_as_it_counts) {
    const ToolAxis tilted{0.3, 0.2, 0.9};  // off every axis and plane
    for (int type = 0; type < SOLVER_MODEL_COUNT; ++type) {
        AngleSet angles{};
        ToolAxis axis = tilted;
        solve_kinematics(type, TO_ANGLES, angles, axis);
        const int count = model_solution_count(static_cast<Model>(type));
        for (int s = 0; s < SOLUTION_COUNT; ++s) {
            const bool written = angles.slot[3 * s] != 0.0 || angles.slot[3 * s + 1] != 0.0 || angles.slot[3 * s + 2] != 0.0;
            EXPECT_EQ(written, s < count) << "type " << type << " solution " << s + 1;
        }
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
