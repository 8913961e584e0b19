// Types 1 and 2, a B axis inclined at 45 degrees to the spindle, then C about +Z. B carries the
// tool axis (0, 0, 1) to n(B) = (c45 sin B, -+(1 - cos B)/2, (1 + cos B)/2), the turn about
// (0, 1, -1)/sqrt2 for type 1 and (0, 1, 1)/sqrt2 for type 2; C turns n(B) counter-clockwise:
// i = n1 cos C - n2 sin C, j = n1 sin C + n2 cos C, k = n3. c45 is cos(PI_VALUE / 4), not sqrt(1/2).
// To angles gives B with C1 and C2 = C1 less a turn, and -B with C3 and C4 = C3 less a turn.
#include "working_state.h"

namespace {

// 0.78539815: the 45 degrees of the inclined axis, taken with the unit-conversion pi.
constexpr double NUTATION_ANGLE = PI_VALUE / 4.0;

struct Projection {
    double x;  // (S^2 + (1 - k)^2) sin C for a vector of the forward model
    double y;  // -(S^2 + (1 - k)^2) cos C
};

using ProjectionRule = Projection (*)(double s, double i, double j, double k);

Projection project_type1(double s, double i, double j, double k) {
    return {s * j - i * (k - 1.0),
            -j * (k - 1.0) - s * i};
}

Projection project_type2(double s, double i, double j, double k) {
    return {s * j + i * (k - 1.0),
            j * (k - 1.0) - s * i};
}

// Below this, the larger of |X| and |Y| is too small for the absolute tolerance: both shrink
// with the square of the tilt, and at about 1e-3 rad both lie within eps whatever the direction.
constexpr double SMALL_PROJECTION = 1e-4;

// The projection as the quadrant tests see it: for a tilted tool with a small projection, scaled
// so that the larger of |X| and |Y| is 1 and the tests judge the direction, not the size. On the
// pole (i and j both within eps) and at B = 0 any C serves, and the tests see X and Y as they are.
Projection as_tested(Projection p, bool tilted) {
    const double m = std::fmax(std::fabs(p.x), std::fabs(p.y));
    if (!tilted || !(m > 0.0 && m < SMALL_PROJECTION)) return p;
    return {p.x / m, p.y / m};
}

// atan2(y, x) + pi/2 in [0, 2pi); a pair on no rule's side (x or y exactly -+eps) keeps c. The
// rules test the projection as_tested gives, every atan takes it as it is.
double quadrant_c(double c, Projection p, bool tilted, double pi) {
    const Projection t = as_tested(p, tilted);
    if (greater_or_near(t.x, 0.0) && less_or_near(t.y, 0.0))    c = near_zero(t.x) ? 0.0 : std::atan(p.y / p.x) + pi / 2.0;
    if (clearly_greater(t.x, 0.0) && clearly_greater(t.y, 0.0)) c = std::atan(p.y / p.x) + pi / 2.0;
    if (less_or_near(t.x, 0.0) && greater_or_near(t.y, 0.0))    c = near_zero(t.x) ? 3.0 * pi / 2.0 - pi / 2.0 : std::atan(p.y / p.x) + 3.0 * pi / 2.0;
    if (clearly_less(t.x, 0.0) && clearly_less(t.y, 0.0))       c = std::atan(p.y / p.x) + 3.0 * pi / 2.0;
    return c;
}

// One step each way; a C within eps above -2pi comes back up to about 0.
double turn_c_once(double c, double pi) {
    if (greater_or_near(c, 2.0 * pi)) {
        c = c - 2.0 * pi;
    }
    if (less_or_near(c, -2.0 * pi)) {
        c = c + 2.0 * pi;
    }
    return c;
}

void nutating_to_angles(WorkingState& w, ProjectionRule project) {
    const double pi = w.pi;
    const double c45 = std::cos(NUTATION_ANGLE);
    const double b = clamped_acos(2.0 * w.k - 1.0);
    const bool tilted = b > 0.0 && !(near_zero(w.i) && near_zero(w.j));

    const double s_plus = c45 * std::sin(b);
    const double c1 = turn_c_once(quadrant_c(0.0, project(s_plus, w.i, w.j, w.k), tilted, pi), pi);
    const double c2 = turn_c_once(c1 - 2.0 * pi, pi);

    w.angle[A1] = 0.0;
    w.angle[B1] = b;
    w.angle[C1] = c1;
    w.angle[A2] = 0.0;
    w.angle[B2] = b;
    w.angle[C2] = c2;
    if (w.solutions <= 2) return;

    // The second pass starts from C1 and uses sin(2pi - B), not the negation of sin B.
    const double s_minus = c45 * std::sin(2.0 * pi - b);
    const double c3 = turn_c_once(quadrant_c(c1, project(s_minus, w.i, w.j, w.k), tilted, pi), pi);
    const double c4 = turn_c_once(c3 - 2.0 * pi, pi);

    w.angle[A3] = 0.0;
    w.angle[B3] = -b;
    w.angle[C3] = c3;
    w.angle[A4] = 0.0;
    w.angle[B4] = -b;
    w.angle[C4] = c4;
}

}  // namespace

void nutating1_to_vector(WorkingState& w) {
    const double b = w.angle[B1];
    const double c = w.angle[C1];
    const double c45 = std::cos(NUTATION_ANGLE);
    w.k = (1.0 + std::cos(b)) / 2.0;
    w.i = c45 * std::sin(b) * std::cos(c) + std::sin(c) * (1.0 - std::cos(b)) / 2.0;
    w.j = c45 * std::sin(b) * std::sin(c) - std::cos(c) * (1.0 - std::cos(b)) / 2.0;
}

void nutating2_to_vector(WorkingState& w) {
    const double b = w.angle[B1];
    const double c = w.angle[C1];
    const double c45 = std::cos(NUTATION_ANGLE);
    w.k = (1.0 + std::cos(b)) / 2.0;
    w.i = c45 * std::sin(b) * std::cos(c) - std::sin(c) * (1.0 - std::cos(b)) / 2.0;
    w.j = c45 * std::sin(b) * std::sin(c) + std::cos(c) * (1.0 - std::cos(b)) / 2.0;
}

void nutating1_to_angles(WorkingState& w) {
    // A plain comparison, no tolerance; the mirrored k is what the caller gets back.
    if (w.k < 0.0) {
        w.k = std::fabs(w.k);
    }
    nutating_to_angles(w, project_type1);
}

void nutating2_to_angles(WorkingState& w) {
    // No mirroring of k < 0 here: 2k - 1 then lies below -1 and the clamp reads it as B = pi.
    nutating_to_angles(w, project_type2);
}
