// Each model's chain of rotary axes against the model's own to-vector formula: the same tool
// direction, apart from the short pi the models convert degrees with (and the short pi's cosine
// of 45° that the nutating models take for sin 45°).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "chain.h"
#include "kinematics.h"
#include "numeric.h"

namespace {

constexpr int RANDOM_ANGLES = 20000;

double uniform_signed(std::mt19937_64& bits) { return static_cast<double>(bits() >> 11) * 0x1p-52 - 1.0; }

ToolAxis model_vector(int type, const double (&angles)[3]) {
    AngleSet set{};
    for (int n = 0; n < 3; ++n) set.slot[n] = angles[n];
    ToolAxis axis{};
    solve_kinematics(type, TO_VECTOR, set, axis);
    return axis;
}

double distance(const ToolAxis& a, const ToolAxis& b) {
    return std::sqrt((a.i - b.i) * (a.i - b.i) + (a.j - b.j) * (a.j - b.j) + (a.k - b.k) * (a.k - b.k));
}

std::string trace(int type, const double (&angles)[3]) {
    return "type " + std::to_string(type) + " A" + std::to_string(angles[0]) + " B" + std::to_string(angles[1]) + " C" +
           std::to_string(angles[2]);
}

// Within a turn either way of every axis, and at its ends.
template <typename Check>
void for_angles(Check check) {
    std::mt19937_64 bits(20260124);
    const double ends[] = {-360.0, -180.0, -90.0, 0.0, 45.0, 90.0, 180.0, 360.0};
    for (double a : ends)
        for (double c : ends) {
            const double angles[3] = {a, c, c};
            check(angles);
            const double other[3] = {c, a, a};
            check(other);
        }
    for (int n = 0; n < RANDOM_ANGLES; ++n) {
        const double angles[3] = {360.0 * uniform_signed(bits), 360.0 * uniform_signed(bits), 360.0 * uniform_signed(bits)};
        check(angles);
    }
}

TEST(chain, agrees_with_every_models_formula_within_2e_7) {
    for (int type = 0; type < SOLVER_MODEL_COUNT; ++type) {
        const ModelChain& chain = model_chain(static_cast<Model>(type));
        double largest = 0.0;
        for_angles([&](const double (&angles)[3]) {
            const double d = distance(chain_direction(chain, angles), model_vector(type, angles));
            if (d > largest) largest = d;
            EXPECT_LE(d, 2e-7) << trace(type, angles);
        });
        // The gap is the short pi's: it would vanish at zero angles and must be there at a turn.
        EXPECT_GT(largest, 1e-8) << type;
    }
}

// Taking the angles shortened as the models take them, the chain gives the model's vector to
// the last bits; what remains for 1 and 2 is cos(PI_VALUE / 4) against sin 45°, about 1e-8.
TEST(chain, is_the_models_formula_at_the_short_pi) {
    EXPECT_EQ(GEOMETRY_DEG_TO_RAD, full_pi() / 180.0);
    const double shorten = PI_VALUE / full_pi();
    for (int type = 0; type < SOLVER_MODEL_COUNT; ++type) {
        const ModelChain& chain = model_chain(static_cast<Model>(type));
        const double tolerance = type == 1 || type == 2 ? 2e-8 : 1e-14;
        for_angles([&](const double (&angles)[3]) {
            const double shortened[3] = {angles[0] * shorten, angles[1] * shorten, angles[2] * shorten};
            EXPECT_LE(distance(chain_direction(chain, shortened), model_vector(type, angles)), tolerance) << trace(type, angles);
        });
    }
}

}  // namespace
