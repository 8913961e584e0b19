// Spherical coordinates of the tool axis: Theta, the polar angle from +Z; Phi, the azimuth in
// the X-Y plane from +X towards +Y; r, the length. Both directions end by recomputing all three
// from the vector, so the caller also gets normalised angles back.
#include "kinematics.h"
#include "numeric.h"
#include "working_state.h"

namespace {

// Phi is an axis angle and folds by a turn. Theta, a polar angle in [0, 180.00000307], is left
// unfolded: a fold by 180 would turn the downward tool (0, 0, -1) into 0.00000307, pointing up.
constexpr double PHI_PERIOD = 360.0;

enum SphericalSlot { THETA, PHI, RADIUS };

}  // namespace

void spherical_transform(ConversionDirection direction, AngleSet& angles, ToolAxis& axis) {
    double x = 0.0;
    double y = 0.0;
    double z = 1.0;
    if (direction != 0) {
        x = axis.i;
        y = axis.j;
        z = axis.k;
        condition_vector(x, y, z);
    } else {
        const double theta = angles.slot[THETA] * DEG_TO_RAD;
        const double phi = angles.slot[PHI] * DEG_TO_RAD;
        x = std::sin(theta) * std::cos(phi);
        y = std::sin(theta) * std::sin(phi);
        z = std::cos(theta);
    }

    const double pi = full_pi();
    const double r = std::sqrt(z * z + x * x + y * y);
    const double rho = std::sqrt(x * x + y * y);
    double phi = 0.0;
    if (!near_zero(rho)) {
        const double c = x / rho;
        phi = greater_or_near(y, 0.0) ? clamped_acos(c) : 2.0 * pi - clamped_acos(c);
    }
    angles.slot[RADIUS] = r;
    angles.slot[THETA] = clamped_acos(z) * RAD_TO_DEG;
    angles.slot[PHI] = wrap_angle(phi * RAD_TO_DEG, PHI_PERIOD);
    axis.i = x;
    axis.j = y;
    axis.k = z;
}
