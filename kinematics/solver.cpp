// The solver frame: conditions the input, converts units at the boundary and dispatches to the
// machine models, which see only the working state.
#include <algorithm>
#include <cstddef>
#include <iterator>

#include "kinematics.h"
#include "numeric.h"
#include "working_state.h"

namespace {

// To vector, only solution 1 (A1, B1, C1) is read.
constexpr int INPUT_ANGLE_COUNT = 3;

struct Model {
    ModelStep to_angles;
    ModelStep to_vector;
};

// Indexed by kinematic type.
constexpr Model model_table[] = {
    {ac_type0_to_angles, ac_to_vector},
    {nutating1_to_angles, nutating1_to_vector},
    {nutating2_to_angles, nutating2_to_vector},
    {tilt_b_to_angles, tilt_b_to_vector},
    {ab_to_angles, ab_to_vector},
    {tilt_a_to_angles, tilt_a_to_vector},
    {b_only_to_angles, b_only_to_vector},
    {ac_type7_to_angles, ac_to_vector},
    {a_only_to_angles, a_only_to_vector},
};
static_assert(std::size(model_table) == 9, "one model per kinematic type 0..8");

}  // namespace

double condition_vector(double& i, double& j, double& k) {
    double length = std::sqrt(k * k + j * j + i * i);
    if (std::isinf(length)) {
        // Every component is finite but the squares overflow: shrink the vector by its largest
        // component first, or the division below would leave (0, 0, 0). Such a vector is far
        // from unit length, so it is normalised either way.
        const double largest = std::fmax(std::fabs(i), std::fmax(std::fabs(j), std::fabs(k)));
        i = i / largest;
        j = j / largest;
        k = k / largest;
        length = std::sqrt(k * k + j * j + i * i);
    }
    if (near_zero(length)) {
        i = 0.0;
        j = 0.0;
        k = 1.0;
        length = 1.0;
    }
    if (!near_equal(length, 1.0)) {
        i = i / length;
        j = j / length;
        k = k / length;
    }
    return length;
}

int solve_kinematics(int kinematic_type, ConversionDirection direction, AngleSet& angles, ToolAxis& axis) {
    return solve_kinematics_first(kinematic_type, direction, SOLUTION_COUNT, angles, axis);
}

int solve_kinematics_first(int kinematic_type, ConversionDirection direction, int solutions, AngleSet& angles,
                           ToolAxis& axis) {
    // Not cleared as a whole: a block clear of the state costs more than the bookkeeping of a
    // conversion. The models read nothing but the vector to angles and slots 0..2 to vector.
    WorkingState w;
    w.i = 0.0;
    w.j = 0.0;
    w.k = 1.0;
    w.length = 0.0;
    static const double pi = full_pi();  // a libm call, the same every time
    w.pi = pi;
    w.solutions = std::clamp(solutions, 1, SOLUTION_COUNT);
    if (direction != 0) {
        // +0 in every slot handed back: a slot no model writes is returned as 0. Two fixed-size
        // halves, which compile to a few stores rather than a block clear.
        constexpr int HALF = WORKING_ANGLE_COUNT / 2;
        std::fill_n(w.angle, HALF, 0.0);
        if (w.solutions > 2) std::fill_n(w.angle + HALF, HALF, 0.0);
        w.i = axis.i;
        w.j = axis.j;
        w.k = axis.k;
        w.length = condition_vector(w.i, w.j, w.k);
    } else {
        for (int n = 0; n < INPUT_ANGLE_COUNT; ++n) {
            w.angle[n] = angles.slot[n] * DEG_TO_RAD;
        }
    }

    // Tested unsigned, so negative types select no model either.
    const auto index = static_cast<unsigned>(kinematic_type);
    if (index < std::size(model_table)) {
        const Model& model = model_table[index];
        (direction != 0 ? model.to_angles : model.to_vector)(w);
    }

    if (direction != 0) {
        for (int n = 0; n < w.solutions * SOLUTION_ANGLE_COUNT; ++n) {
            angles.slot[n] = w.angle[n] * RAD_TO_DEG;
        }
    }
    axis.i = w.i;
    axis.j = w.j;
    axis.k = w.k;
    return 0;
}
