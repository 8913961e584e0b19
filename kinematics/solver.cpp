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

struct ModelSteps {
    ModelStep to_angles;
    ModelStep to_vector;
};

// Indexed by kinematic type.
constexpr ModelSteps model_table[] = {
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

void solve_kinematics(int kinematic_type, ConversionDirection direction, AngleSet& angles, ToolAxis& axis) {
    solve_kinematics_first(kinematic_type, direction, SOLUTION_COUNT, angles, axis);
}

void solve_kinematics_first(int kinematic_type, ConversionDirection direction, int solutions, AngleSet& angles,
                            ToolAxis& axis) {
    // Not cleared as a whole: a block clear of the state costs more than the bookkeeping of a
    // conversion. The models read nothing but the vector to angles and slots A1..C1 to vector.
    WorkingState w;
    w.i = 0.0;
    w.j = 0.0;
    w.k = 1.0;
    static const double pi = full_pi();  // a libm call, the same every time
    w.pi = pi;
    w.solutions = std::clamp(solutions, 1, SOLUTION_COUNT);
    if (converts_to_angles(direction)) {
        // +0 in every slot handed back: a slot no model writes is returned as 0. Two fixed-size
        // halves, which compile to a few stores rather than a block clear.
        constexpr int HALF = ANGLE_SLOT_COUNT / 2;
        std::fill_n(w.angle, HALF, 0.0);
        if (w.solutions > 2) std::fill_n(w.angle + HALF, HALF, 0.0);
        w.i = axis.i;
        w.j = axis.j;
        w.k = axis.k;
        condition_vector(w.i, w.j, w.k);
    } else {
        for (int n = 0; n < INPUT_ANGLE_COUNT; ++n) {
            w.angle[n] = angles.slot[n] * DEG_TO_RAD;
        }
    }

    // Tested unsigned, so negative types select no model either.
    const auto index = static_cast<unsigned>(kinematic_type);
    if (index < std::size(model_table)) {
        const ModelSteps& steps = model_table[index];
        (converts_to_angles(direction) ? steps.to_angles : steps.to_vector)(w);
    }

    if (converts_to_angles(direction)) {
        for (int n = 0; n < w.solutions * SOLUTION_ANGLE_COUNT; ++n) {
            angles.slot[n] = w.angle[n] * RAD_TO_DEG;
        }
    }
    axis.i = w.i;
    axis.j = w.j;
    axis.k = w.k;
}

void run_model(Model model, ConversionDirection direction, AngleSet& angles, ToolAxis& axis) {
    if (model == Model::spherical) spherical_transform(direction, angles, axis);
    else if (is_solver_model(model)) solve_kinematics(solver_type(model), direction, angles, axis);
}
