// Type 4, axes A and B: the tool axis (0, 0, 1) turns about X by A, then about Y by B:
// i = sin B cos A, j = -sin A, k = cos B cos A. One solution, for axes with k >= 0 only.
// Type 6, B only: the tool turns in the X-Z plane, i = sin B, k = cos B.
// Type 8, A only: the tool turns in the Y-Z plane, j = +sin A, k = cos A (note the sign: types
// 0, 4 and 7 have j = -sin A).
// Types 6 and 8 name one position twice: as an angle in [0, 2pi) and as that angle less a turn.
#include "working_state.h"

namespace {

// The angle in [0, 2pi) of the single-axis models; lateral is i (type 6) or j (type 8).
double single_axis_angle(double lateral, double k, double pi) {
    double angle = 0.0;
    if (greater_or_near(lateral, 0.0)) {
        angle = clamped_acos(k);
    }
    if (clearly_less(lateral, 0.0)) {
        if (clearly_less(k, 0.0)) {
            angle = std::atan(lateral / k) + pi;
        } else {
            const double t = near_zero(k) ? -pi / 2.0 : std::atan(lateral / k);
            angle = 2.0 * pi + t;
        }
    }
    return angle;
}

}  // namespace

void ab_to_vector(WorkingState& w) {
    const double a = w.angle[A1];
    const double b = w.angle[B1];
    w.i = std::sin(b) * std::cos(a);
    w.j = -std::sin(a);
    w.k = std::cos(b) * std::cos(a);
}

void ab_to_angles(WorkingState& w) {
    w.angle[A1] = -clamped_asin(w.j);
    // No quadrant correction: k < 0 reads as (-i, j, -k). A horizontal tool (k within eps of 0)
    // lies at B = -+pi/2 as i points, where atan(i / k) tends; only i within eps too keeps B = 0.
    double b = 0.0;
    if (!near_zero(w.k)) b = std::atan(w.i / w.k);
    else if (!near_zero(w.i)) b = w.i > 0.0 ? w.pi / 2.0 : -w.pi / 2.0;
    w.angle[B1] = b;
    w.angle[C1] = 0.0;
}

void b_only_to_vector(WorkingState& w) {
    const double b = w.angle[B1];
    w.i = std::sin(b);
    w.j = 0.0;
    w.k = std::cos(b);
}

void b_only_to_angles(WorkingState& w) {
    // Not renormalised: acos reads the k that was passed in.
    w.j = 0.0;
    w.angle[B1] = single_axis_angle(w.i, w.k, w.pi);
    w.angle[B2] = w.angle[B1] - 2.0 * w.pi;
}

void a_only_to_vector(WorkingState& w) {
    const double a = w.angle[A1];
    w.i = 0.0;
    w.j = std::sin(a);
    w.k = std::cos(a);
}

void a_only_to_angles(WorkingState& w) {
    w.i = 0.0;
    w.angle[A1] = single_axis_angle(w.j, w.k, w.pi);
    w.angle[A2] = w.angle[A1] - 2.0 * w.pi;
}
