// Types 0 and 7, rotary axes A and C. The tool axis (0, 0, 1) turns right-handed about X by A,
// then about Z by C: i = sin A sin C, j = -sin A cos C, k = cos A. Every axis off Z has the two
// settings (A, C) and (-A, C + pi). Apart from the exact edges of the tolerance bands, the types
// differ only in C1 for a tool along Z (i and j both within eps of 0), where any C serves: type 0
// takes pi/2 there, type 7 takes pi.
#include "working_state.h"

namespace {

// Rules 3 and 4, common to both types and tested after their own rules 1 and 2 (which need
// i >= -eps, while these need i < -eps); then the second solution.
void finish_ac(WorkingState& w, double c) {
    const double i = w.i;
    const double j = w.j;
    const double pi = w.pi;
    if (clearly_less(i, 0.0) && clearly_greater(j, 0.0))   c = pi - std::atan(i / j);
    if (clearly_less(i, 0.0) && less_or_near(j, 0.0))      c = near_zero(j) ? 2.0 * pi - pi / 2.0 : 2.0 * pi - std::atan(i / j);
    w.angle[A1] = clamped_acos(w.k);
    w.angle[B1] = 0.0;
    w.angle[C1] = c;
    w.angle[A2] = -w.angle[A1];
    w.angle[B2] = 0.0;
    w.angle[C2] = opposite_c(c, pi);
}

}  // namespace

void ac_to_vector(WorkingState& w) {
    const double a = w.angle[A1];
    const double c = w.angle[C1];
    w.i = std::sin(a) * std::sin(c);
    w.j = -(std::sin(a) * std::cos(c));
    w.k = std::cos(a);
}

void ac_type0_to_angles(WorkingState& w) {
    const double i = w.i;
    const double j = w.j;
    const double pi = w.pi;
    double c = 0.0;
    if (greater_or_near(i, 0.0) && less_or_near(j, 0.0))     c = near_zero(j) ? pi / 2.0 : -std::atan(i / j);
    if (greater_or_near(i, 0.0) && clearly_greater(j, 0.0))  c = pi - std::atan(i / j);
    finish_ac(w, c);
}

void ac_type7_to_angles(WorkingState& w) {
    const double i = w.i;
    const double j = w.j;
    const double pi = w.pi;
    double c = 0.0;
    if (greater_or_near(i, 0.0) && clearly_less(j, 0.0))     c = -std::atan(i / j);
    if (greater_or_near(i, 0.0) && greater_or_near(j, 0.0)) {
        // pi - atan(i / j) tends to pi/2 as j goes to 0 with i > 0, and the shared to-vector
        // formula turns C = pi/2 into +X; only the tool along Z keeps pi.
        if (!near_zero(j)) c = pi - std::atan(i / j);
        else c = near_zero(i) ? pi : pi / 2.0;
    }
    finish_ac(w, c);
}
