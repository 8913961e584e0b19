#include "numeric.h"

namespace {

// Up to this many periods away from the range the angle is stepped exactly as the plain loop
// would; only beyond it (where the plain loop would take over a million steps, or never end
// once a step no longer changes the value) whole periods are taken away first.
constexpr double MAX_PLAIN_STEPS = 2.0e6;

}  // namespace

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
