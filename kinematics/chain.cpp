#include "chain.h"

#include <cmath>

namespace {

// sin 45°, the nearest double to sqrt(1/2): the nutating axes lean at exactly 45° here, where the
// models' own formulas take the cosine of the short pi's quarter.
constexpr double S45 = 0.7071067811865476;

// Axis 1 first. Models 0 and 7 differ only in how they solve, 1 and 2 in the side their B leans to.
constexpr ModelChain chains[SOLVER_MODEL_COUNT] = {
    {2, {{ANGLE_C, {0, 0, 1}}, {ANGLE_A, {1, 0, 0}}}},      // 0: C +z, A +x
    {2, {{ANGLE_C, {0, 0, 1}}, {ANGLE_B, {0, S45, -S45}}}}, // 1: C +z, B (0, s, -s)
    {2, {{ANGLE_C, {0, 0, 1}}, {ANGLE_B, {0, S45, S45}}}},  // 2: C +z, B (0, s, s)
    {2, {{ANGLE_C, {0, 0, 1}}, {ANGLE_B, {0, 1, 0}}}},      // 3: C +z, B +y
    {2, {{ANGLE_B, {0, 1, 0}}, {ANGLE_A, {1, 0, 0}}}},      // 4: B +y, A +x
    {2, {{ANGLE_C, {0, 0, 1}}, {ANGLE_A, {-1, 0, 0}}}},     // 5: C +z, A -x
    {1, {{ANGLE_B, {0, 1, 0}}, {}}},                        // 6: B +y
    {2, {{ANGLE_C, {0, 0, 1}}, {ANGLE_A, {1, 0, 0}}}},      // 7: C +z, A +x
    {1, {{ANGLE_A, {-1, 0, 0}}, {}}},                       // 8: A -x
};

}  // namespace

const ModelChain& model_chain(Model model) { return chains[solver_type(model)]; }

// Rodrigues: R = cos t·I + sin t·[u]x + (1 - cos t)·u·uT.
Rotation axis_rotation(const Vector3& u, double radians) {
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    return {{
        {c + t * u.x * u.x,       t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y},
        {t * u.y * u.x + s * u.z, c + t * u.y * u.y,       t * u.y * u.z - s * u.x},
        {t * u.z * u.x - s * u.y, t * u.z * u.y + s * u.x, c + t * u.z * u.z},
    }};
}

Rotation compose(const Rotation& a, const Rotation& b) {
    Rotation r{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.m[row][col] = a.m[row][0] * b.m[0][col] + a.m[row][1] * b.m[1][col] + a.m[row][2] * b.m[2][col];
    return r;
}

Vector3 rotate(const Rotation& r, const Vector3& v) {
    return {r.m[0][0] * v.x + r.m[0][1] * v.y + r.m[0][2] * v.z,
            r.m[1][0] * v.x + r.m[1][1] * v.y + r.m[1][2] * v.z,
            r.m[2][0] * v.x + r.m[2][1] * v.y + r.m[2][2] * v.z};
}

Vector3 rotate_back(const Rotation& r, const Vector3& v) {
    return {r.m[0][0] * v.x + r.m[1][0] * v.y + r.m[2][0] * v.z,
            r.m[0][1] * v.x + r.m[1][1] * v.y + r.m[2][1] * v.z,
            r.m[0][2] * v.x + r.m[1][2] * v.y + r.m[2][2] * v.z};
}

ToolAxis chain_direction(const ModelChain& chain, const double (&angles)[3]) {
    Vector3 d{0.0, 0.0, 1.0};
    for (int n = chain.axis_count - 1; n >= 0; --n) {
        const ChainAxis& axis = chain.axes[n];
        d = rotate(axis_rotation(axis.direction, angles[axis.angle] * GEOMETRY_DEG_TO_RAD), d);
    }
    return {d.x, d.y, d.z};
}
