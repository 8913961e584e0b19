// Each machine model as a chain of rotary axes: the tool direction in the part frame is
//
//     d = R(u1, t1) · R(u2, t2) · (0, 0, 1)
//
// R(u, t) the right-hand rotation by t about the unit vector u, axis 1 and axis 2 as the model's
// row of the table in chain.cpp gives them (models 6 and 8 have one axis). The models' own
// to-vector formulas are this chain with the angles converted by the short pi; the chain, and all
// the machine geometry built on it, converts with the true pi.
#ifndef QIV_KINEMATICS_CHAIN_H
#define QIV_KINEMATICS_CHAIN_H

#include "kinematics.h"

// A point or a direction, in mm or as a unit vector.
struct Vector3 {
    double x;
    double y;
    double z;
    bool operator==(const Vector3&) const = default;
};

inline constexpr int CHAIN_AXES = 2;  // at most

// The angle index of an axis: A, B, C, as in a solution's slots and in every A B C triple.
inline constexpr int ANGLE_A = 0;
inline constexpr int ANGLE_B = 1;
inline constexpr int ANGLE_C = 2;

struct ChainAxis {
    int angle;          // ANGLE_A, ANGLE_B or ANGLE_C: the angle that turns this axis
    Vector3 direction;  // u, a unit vector, in the frame at zero angles
    bool operator==(const ChainAxis&) const = default;
};

struct ModelChain {
    int axis_count;                 // 1 or 2
    ChainAxis axes[CHAIN_AXES];     // axis 1, then axis 2
};

// Degrees to radians with the true pi (full_pi()), as the geometry takes every angle.
inline constexpr double GEOMETRY_DEG_TO_RAD = 3.141592653589793 / 180.0;

// The chain of a solver model; model must be a solver model (is_solver_model).
const ModelChain& model_chain(Model model);

// A rotation as its matrix: rotate(r, v) is r·v.
struct Rotation {
    double m[3][3];
};

inline constexpr Rotation IDENTITY_ROTATION = {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};

// R(u, radians), u a unit vector.
Rotation axis_rotation(const Vector3& u, double radians);
// a·b: b first, then a.
Rotation compose(const Rotation& a, const Rotation& b);
Vector3 rotate(const Rotation& r, const Vector3& v);
// The inverse rotation (the transpose) applied to v.
Vector3 rotate_back(const Rotation& r, const Vector3& v);

// d for the angles A, B, C in degrees (an angle the chain does not use is not read).
ToolAxis chain_direction(const ModelChain& chain, const double (&angles)[3]);

#endif
