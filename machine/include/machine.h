// Forward and inverse kinematics of positions on a row with geometry: the machine position
// (X, Y, Z) and the rotary angles <-> the tool tip and the tool axis in the part frame. Pure
// functions over one geometry record (catalogue/machine_geometry.h), the one reading of it that
// the post, the program check and the Python module share. Angles are A, B, C in degrees,
// converted with the true pi; lengths are mm.
//
// At angles t the head axes turn the tool about their lines at zero angles (each through the
// gauge point at zero angles + its point), axis 2 first, then axis 1. The table axes turn the
// part by -t about theirs, axis 1 (nearer the part) first, so the part point under the tip is the
// machine point taken back through axis 2 (+t2), then axis 1 (+t1).
#ifndef QIV_MACHINE_H
#define QIV_MACHINE_H

#include "chain.h"
#include "kinematics.h"
#include "machine_geometry.h"

// The machine at one set of angles and one tool length, a rigid map from machine positions to
// part points: tip = turn · machine position + offset. Worth keeping where many positions share
// the angles; otherwise tip_and_axis and machine_position make one each time.
struct MachinePose {
    Rotation turn;
    Vector3 offset;  // mm
    ToolAxis axis;   // the tool axis in the part frame, from the tip towards the spindle
};

struct TipAndAxis {
    Vector3 tip;     // mm, part frame
    ToolAxis axis;   // unit vector, part frame
};

// On a row that is not mounted (geometry.mounted false: a TCP-only machine) the tip is the
// machine position, as a controller with TCP takes it, and the axis is the chain's direction.
MachinePose machine_pose(const MachineGeometry& geometry, double tool_length, const double (&angles)[3]);
Vector3 pose_tip(const MachinePose& pose, const Vector3& machine_position);
Vector3 pose_machine_position(const MachinePose& pose, const Vector3& tip);

// Forward: where the tool tip is, and where the tool points, in the part frame.
TipAndAxis tip_and_axis(const MachineGeometry& geometry, double tool_length, const Vector3& machine_position,
                        const double (&angles)[3]);

// Inverse: the machine position that puts the tool tip on a part point at these angles.
Vector3 machine_position(const MachineGeometry& geometry, double tool_length, const Vector3& tip,
                         const double (&angles)[3]);

// The first of X, Y, Z (0, 1, 2) whose travel the machine position lies outside, or -1 when it
// lies inside all three (limits included). A coordinate that is not a number lies outside.
int outside_linear_travel(const MachineGeometry& geometry, const Vector3& machine_position);

#endif
