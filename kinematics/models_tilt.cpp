// Types 3 and 5: one tilting axis, then C about +Z. Type 3 tilts by B towards +X at C = 0:
// i = sin B cos C, j = sin B sin C, k = cos B. Type 5 tilts by A towards +Y at C = 0:
// i = -(sin A sin C), j = sin A cos C, k = cos A. Two solutions: the tilt with C1, and the
// negated tilt with C1 + pi. C1 is left as is: type 3 gives atan2(j, i) in (0, 2pi], type 5
// atan2(-i, j) in [0, 2pi), each a little beyond its range within eps of the boundary.
#include "working_state.h"

namespace {

void set_tilt_solutions(WorkingState& w, int tilt1, int tilt2, double tilt, double c) {
    w.angle[tilt1] = tilt;
    w.angle[C1] = c;
    w.angle[tilt2] = -tilt;
    w.angle[C2] = opposite_c(c, w.pi);
}

}  // namespace

void tilt_b_to_vector(WorkingState& w) {
    const double b = w.angle[B1];
    const double c = w.angle[C1];
    w.i = std::sin(b) * std::cos(c);
    w.j = std::sin(b) * std::sin(c);
    w.k = std::cos(b);
}

void tilt_b_to_angles(WorkingState& w) {
    const double i = w.i;
    const double j = w.j;
    const double pi = w.pi;
    // Rules 2 and 4 overlap when i and j are both within eps of 0; the later one stands.
    double c = 0.0;
    if (clearly_greater(i, 0.0) && clearly_greater(j, 0.0))  c = std::atan(j / i);
    if (less_or_near(i, 0.0) && greater_or_near(j, 0.0))     c = near_zero(i) ? pi - pi / 2.0 : pi + std::atan(j / i);
    if (clearly_less(i, 0.0) && clearly_less(j, 0.0))        c = std::atan(j / i) + pi;
    if (greater_or_near(i, 0.0) && less_or_near(j, 0.0))     c = near_zero(i) ? 2.0 * pi - pi / 2.0 : 2.0 * pi + std::atan(j / i);
    set_tilt_solutions(w, B1, B2, clamped_acos(w.k), c);
}

void tilt_a_to_vector(WorkingState& w) {
    const double a = w.angle[A1];
    const double c = w.angle[C1];
    w.i = -(std::sin(a) * std::sin(c));
    w.j = std::sin(a) * std::cos(c);
    w.k = std::cos(a);
}

void tilt_a_to_angles(WorkingState& w) {
    const double i = w.i;
    const double j = w.j;
    const double pi = w.pi;
    // At most one rule holds; the near-zero tests are on j here.
    double c = 0.0;
    if (less_or_near(i, 0.0) && clearly_greater(j, 0.0))     c = -std::atan(i / j);
    if (less_or_near(i, 0.0) && less_or_near(j, 0.0))        c = near_zero(j) ? pi - pi / 2.0 : pi - std::atan(i / j);
    if (clearly_greater(i, 0.0) && clearly_less(j, 0.0))     c = pi - std::atan(i / j);
    if (clearly_greater(i, 0.0) && greater_or_near(j, 0.0))  c = near_zero(j) ? 2.0 * pi - pi / 2.0 : 2.0 * pi - std::atan(i / j);
    set_tilt_solutions(w, A1, A2, clamped_acos(w.k), c);
}
