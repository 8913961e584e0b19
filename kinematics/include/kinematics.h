// The kinematic core: tool-axis vector <-> rotary-axis angles for the nine machine models,
// and the spherical-coordinate transform. Pure numerics; no host, no I/O, no state.
//
// This header is also the vocabulary every layer speaks about a conversion: the direction, the
// angle slots and the models.
#ifndef QIV_KINEMATICS_H
#define QIV_KINEMATICS_H

#include <cstdint>

// Tool-axis direction (i, j, k) in the workpiece frame.
struct ToolAxis {
    double i;
    double j;
    double k;
};

// The twelve angle slots: four solutions of three axes each, slot n belonging to solution
// n / 3 + 1 and to axis A, B, C for n % 3 == 0, 1, 2. The spherical transform uses A1, B1 and
// C1 for Theta, Phi and r.
enum AngleSlot : int { A1, B1, C1, A2, B2, C2, A3, B3, C3, A4, B4, C4, ANGLE_SLOT_COUNT };

// Angles in degrees, indexed by AngleSlot.
struct AngleSet {
    double slot[ANGLE_SLOT_COUNT];
};

// The host's TYPE toggle, the converters and the command line all pass the direction as an int
// in which any non-zero value means to angles.
using ConversionDirection = int;
inline constexpr ConversionDirection TO_VECTOR = 0;
inline constexpr ConversionDirection TO_ANGLES = 1;
constexpr bool converts_to_angles(ConversionDirection direction) { return direction != TO_VECTOR; }

// What a conversion computes: one of the solver's nine models (kinematic types 0..8, in this
// order), the spherical transform, or nothing.
enum class Model : std::int8_t { type_0, type_1, type_2, type_3, type_4, type_5, type_6, type_7, type_8, spherical, none };
inline constexpr int SOLVER_MODEL_COUNT = 9;
constexpr bool is_solver_model(Model model) { return static_cast<int>(model) < SOLVER_MODEL_COUNT; }
// The kinematic type solve_kinematics takes for a solver model.
constexpr int solver_type(Model model) { return static_cast<int>(model); }

// How many distinct solutions a model gives to angles: types 0, 3, 5, 6, 7 and 8 two, 1 and 2
// four, 4 one; the spherical transform one; none none. The slots of the others are still written.
constexpr int model_solution_count(Model model) {
    constexpr int counts[] = {2, 4, 4, 2, 1, 2, 2, 2, 2, 1, 0};
    static_assert(sizeof counts / sizeof counts[0] == static_cast<int>(Model::none) + 1, "a count for every model");
    return counts[static_cast<int>(model)];
}

// One conversion with model kinematic_type (0..8; any other value selects no model).
// To angles: reads axis, writes all twelve slots and the conditioned vector back into axis.
// To vector: reads slots A1..C1 (never writes angles) and writes the computed vector into axis.
void solve_kinematics(int kinematic_type, ConversionDirection direction, AngleSet& angles, ToolAxis& axis);

// The same for a caller that reads only the first solutions (1..SOLUTION_COUNT) of a conversion
// to angles: their slots and the vector come out bit for bit as from solve_kinematics, the slots
// of the later solutions are left as they were, and the work for them is skipped. To vector it
// is solve_kinematics.
inline constexpr int SOLUTION_COUNT = 4;
inline constexpr int SOLUTION_ANGLE_COUNT = 3;  // A, B, C
static_assert(SOLUTION_COUNT * SOLUTION_ANGLE_COUNT == ANGLE_SLOT_COUNT, "slots A1..C4");
void solve_kinematics_first(int kinematic_type, ConversionDirection direction, int solutions, AngleSet& angles,
                            ToolAxis& axis);

// Theta/Phi/r (slots A1..C1, degrees) <-> tool axis, both directions writing both outputs.
void spherical_transform(ConversionDirection direction, AngleSet& angles, ToolAxis& axis);

// solve_kinematics for a solver model, spherical_transform for the spherical one; none leaves
// angles and axis as they are.
void run_model(Model model, ConversionDirection direction, AngleSet& angles, ToolAxis& axis);

#endif
