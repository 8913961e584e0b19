// The numeric vocabulary shared by the solver, the spherical transform and the dialog:
// one absolute tolerance, the comparison predicates built on it, angle wrapping, the two
// values of pi and the conditioning of a tool-axis vector.
#ifndef QIV_NUMERIC_H
#define QIV_NUMERIC_H

#include <cmath>

// Applied unchanged to vector components, vector lengths and angles in radians.
inline constexpr double TOLERANCE = 0.000001;

// The unit-conversion pi. It is deliberately short: results carry its error (pi radians read
// 180.00000307 degrees), and the files and dialogs of the installed base show those digits.
inline constexpr double PI_VALUE = 3.1415926;
inline constexpr double DEG_TO_RAD = PI_VALUE / 180.0;
// Exactly these digits: one unit in the last place above 180 / PI_VALUE.
inline constexpr double RAD_TO_DEG = 57.29578049044297;

static_assert(DEG_TO_RAD == 0.017453292222222222, "DEG_TO_RAD must be PI_VALUE / 180");

// The ordered predicates shift the bound by TOLERANCE and then compare strictly, so each pair
// of near-complements is false on both sides of the exact boundary point b -+ TOLERANCE.
inline int near_equal(double a, double b) { return std::fabs(a - b) <= TOLERANCE; }
inline int near_zero(double x) { return std::fabs(x) <= TOLERANCE; }
inline int greater_or_near(double a, double b) { return a > b - TOLERANCE; }
inline int clearly_greater(double a, double b) { return a > b + TOLERANCE; }
inline int less_or_near(double a, double b) { return a < b + TOLERANCE; }
inline int clearly_less(double a, double b) { return a < b - TOLERANCE; }

// The full-precision pi, 2 * asin(1), for quadrant corrections, turns and second solutions.
double full_pi();

// Wraps angle into [-period, period) one period at a time; period must be positive.
// A value already in the range comes back unchanged (with 360: -90 and 270 both stay).
double wrap_angle(double angle, double period);

// What conditioning found in a vector.
struct VectorCondition {
    double length;    // as first measured: infinite when the squares overflowed; 1 for a zero vector
    bool zero;        // the length was within TOLERANCE of 0: the vector became (0, 0, 1)
    bool normalised;  // the length was not within TOLERANCE of 1: the vector was divided by it
};

// Replaces a vector of length within TOLERANCE of 0 by (0, 0, 1) and normalises one whose length
// is not within TOLERANCE of 1; a vector within TOLERANCE of unit length is left as it is. A
// length that overflows (finite components beyond about 1e154) is taken again from the vector
// shrunk by its largest component, so that such a vector becomes a unit vector, not (0, 0, 0).
//
// Two summation orders exist because the results are compared to the last bit with those of the
// installed base: the solver and the spherical transform sum k² + j² + i², the dialog's own
// fields and its instruction line sum i² + j² + k². The last bit of the square root differs
// between the two for about one vector in eight, so neither may take the other's order.
VectorCondition condition_vector(double& i, double& j, double& k);         // k² + j² + i²
VectorCondition condition_dialog_vector(double& i, double& j, double& k);  // i² + j² + k²

#endif
