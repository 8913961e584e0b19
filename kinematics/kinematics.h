// The kinematic core: tool-axis vector <-> rotary-axis angles for the nine machine models,
// and the spherical-coordinate transform. Pure numerics; no host, no I/O, no state.
#ifndef QIV_KINEMATICS_H
#define QIV_KINEMATICS_H

// Tool-axis direction (i, j, k) in the workpiece frame.
struct ToolAxis {
    double i;
    double j;
    double k;
};

// Twelve angles in degrees: four solutions A1 B1 C1 A2 B2 C2 A3 B3 C3 A4 B4 C4.
// Slot n belongs to solution n / 3 + 1 and to axis A, B, C for n % 3 == 0, 1, 2.
// The spherical transform uses slots 0..2 for Theta, Phi and r.
struct AngleSet {
    double slot[12];
};

// Any non-zero direction converts to angles, 0 converts to vector.
using ConversionDirection = int;

// One conversion with model kinematic_type (0..8; any other value selects no model).
// To angles: reads axis, writes all twelve slots and the conditioned vector back into axis.
// To vector: reads slots 0..2 (never writes angles) and writes the computed vector into axis.
// Always returns 0.
int solve_kinematics(int kinematic_type, ConversionDirection direction, AngleSet& angles, ToolAxis& axis);

// The same for a caller that reads only the first solutions (1..4) of a conversion to angles:
// their slots and the vector come out bit for bit as from solve_kinematics, the slots of the
// later solutions are left as they were, and the work for them is skipped. To vector it is
// solve_kinematics.
inline constexpr int SOLUTION_COUNT = 4;
int solve_kinematics_first(int kinematic_type, ConversionDirection direction, int solutions, AngleSet& angles,
                           ToolAxis& axis);

// Theta/Phi/r (slots 0..2, degrees) <-> tool axis, both directions writing both outputs.
// Always returns 0.
int spherical_transform(ConversionDirection direction, AngleSet& angles, ToolAxis& axis);

#endif
