#include "machine.h"

namespace {

Vector3 plus(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vector3 minus(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// x turned by r about the line through centre.
Vector3 turn_about(const Rotation& r, const Vector3& centre, const Vector3& x) { return plus(rotate(r, minus(x, centre)), centre); }

}  // namespace

// Every head line passes through the gauge point, which moves with the machine position, so the
// heads shift the tip by the same vector h from any position: the tip in the machine frame is
// P + h. The tables then map machine points to part points by one rigid map x -> Q·x + q, built
// up axis by axis in the order they apply.
MachinePose machine_pose(const MachineGeometry& geometry, double tool_length, const double (&angles)[3]) {
    Rotation turns[CHAIN_AXES];
    for (int n = 0; n < geometry.axis_count; ++n) {
        const ChainAxis& axis = geometry.axes[n].chain;
        turns[n] = axis_rotation(axis.direction, angles[axis.angle] * GEOMETRY_DEG_TO_RAD);
    }
    if (!geometry.mounted) {
        Vector3 d{0.0, 0.0, 1.0};
        for (int n = geometry.axis_count - 1; n >= 0; --n) d = rotate(turns[n], d);
        return {IDENTITY_ROTATION, {0.0, 0.0, 0.0}, {d.x, d.y, d.z}};
    }
    Vector3 h{0.0, 0.0, 0.0};        // the tip from P = 0
    Vector3 spindle{0.0, 0.0, 1.0};  // the tool axis in the machine frame
    Rotation q_turn = IDENTITY_ROTATION;
    Vector3 q{0.0, 0.0, 0.0};
    for (int n = geometry.axis_count - 1; n >= 0; --n) {
        const MountedAxis& axis = geometry.axes[n];
        if (axis.on == AxisMount::head) {
            h = turn_about(turns[n], plus({0.0, 0.0, tool_length}, axis.point), h);
            spindle = rotate(turns[n], spindle);
        } else {
            q_turn = compose(turns[n], q_turn);
            q = turn_about(turns[n], axis.point, q);
        }
    }
    const Vector3 offset = plus(rotate(q_turn, h), q);
    const Vector3 d = rotate(q_turn, spindle);
    return {q_turn, offset, {d.x, d.y, d.z}};
}

Vector3 pose_tip(const MachinePose& pose, const Vector3& machine_position) {
    return plus(rotate(pose.turn, machine_position), pose.offset);
}

Vector3 pose_machine_position(const MachinePose& pose, const Vector3& tip) { return rotate_back(pose.turn, minus(tip, pose.offset)); }

TipAndAxis tip_and_axis(const MachineGeometry& geometry, double tool_length, const Vector3& machine_position,
                        const double (&angles)[3]) {
    const MachinePose pose = machine_pose(geometry, tool_length, angles);
    return {pose_tip(pose, machine_position), pose.axis};
}

Vector3 machine_position(const MachineGeometry& geometry, double tool_length, const Vector3& tip, const double (&angles)[3]) {
    return pose_machine_position(machine_pose(geometry, tool_length, angles), tip);
}

int outside_linear_travel(const MachineGeometry& geometry, const Vector3& machine_position) {
    const double xyz[3] = {machine_position.x, machine_position.y, machine_position.z};
    for (int n = 0; n < 3; ++n)
        if (!(geometry.linear[n].min <= xyz[n] && xyz[n] <= geometry.linear[n].max)) return n;
    return -1;
}
