// Prints the exact bits of the kinematic core's results, for comparing the Linux and Windows
// builds below the eight printed decimals. Reads lines "TYPE DIRECTION X Y Z" from standard
// input (DIRECTION 1 to angles, 0 to vector; X Y Z the vector or the angles A B C) and writes
// one line per input: the parsed inputs, the twelve slots and i j k, each as 16 hex digits.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "catalogue.h"
#include "kinematics.h"

namespace {

void put_bits(double value) {
    std::printf(" %016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
}

}  // namespace

int main() {
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int type = 0;
        int direction = 0;
        char x[64], y[64], z[64];
        if (std::sscanf(line, "%d %d %63s %63s %63s", &type, &direction, x, y, z) != 5) continue;
        AngleSet angles{};
        ToolAxis axis{};
        const double in[3] = {std::strtod(x, nullptr), std::strtod(y, nullptr), std::strtod(z, nullptr)};
        if (direction != 0) {
            axis = ToolAxis{in[0], in[1], in[2]};
        } else {
            angles.slot[0] = in[0];
            angles.slot[1] = in[1];
            angles.slot[2] = in[2];
        }
        // The catalogue's spherical type selects the transform; every other type goes to the
        // solver as it is, models or not.
        if (type == SPHERICAL_TYPE) {
            spherical_transform(direction, angles, axis);
        } else {
            solve_kinematics(type, direction, angles, axis);
        }
        std::printf("%d %d", type, direction);
        for (double v : in) put_bits(v);
        std::printf(" |");
        for (double v : angles.slot) put_bits(v);
        put_bits(axis.i);
        put_bits(axis.j);
        put_bits(axis.k);
        std::printf("\n");
    }
    return 0;
}
