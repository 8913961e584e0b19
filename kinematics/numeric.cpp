#include "numeric.h"

namespace {

// Up to this many periods away from the range the angle is stepped exactly as the plain loop
// would; only beyond it (where the plain loop would take over a million steps, or never end
// once a step no longer changes the value) whole periods are taken away first.
constexpr double MAX_PLAIN_STEPS = 2.0e6;

double length_kji(double i, double j, double k) { return std::sqrt(k * k + j * j + i * i); }
double length_ijk(double i, double j, double k) { return std::sqrt(i * i + j * j + k * k); }

template <double (*length_of)(double, double, double)>
VectorCondition condition(double& i, double& j, double& k) {
    VectorCondition found{length_of(i, j, k), false, false};
    if (near_zero(found.length)) {
        i = 0.0;
        j = 0.0;
        k = 1.0;
        found.length = 1.0;
        found.zero = true;
    }
    if (near_equal(found.length, 1.0)) return found;
    found.normalised = true;
    double length = found.length;
    if (std::isinf(length)) {
        const double largest = std::fmax(std::fabs(i), std::fmax(std::fabs(j), std::fabs(k)));
        i = i / largest;
        j = j / largest;
        k = k / largest;
        length = length_of(i, j, k);
    }
    i = i / length;
    j = j / length;
    k = k / length;
    return found;
}

}  // namespace

VectorCondition condition_vector(double& i, double& j, double& k) { return condition<length_kji>(i, j, k); }

VectorCondition condition_dialog_vector(double& i, double& j, double& k) { return condition<length_ijk>(i, j, k); }

double full_pi() { return 2.0 * std::asin(1.0); }

double wrap_angle(double angle, double period) {
    if (!std::isfinite(angle) || !(period > 0.0)) {
        return angle;
    }
    if (std::fabs(angle) / period > MAX_PLAIN_STEPS) {
        // fmod is exact: the remainder keeps the sign of angle and lies within one period of 0.
        angle = std::fmod(angle, period);
    }
    while (angle < -period) {
        angle += period;
    }
    while (angle >= period) {
        angle -= period;
    }
    return angle;
}
