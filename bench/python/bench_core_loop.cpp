// The kinematic core's own time over a file of vectors (raw float64 i j k rows), for the Python
// binding's benchmark to compare against (bench_binding.py): per conversion, the same calls the
// binding makes, in a plain loop into a buffer made once, best of ROUNDS. Prints one line per
// conversion: "to_angles TYPE NS_PER_ROW" or "to_vector TYPE NS_PER_ROW".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalogue.h"
#include "kinematics.h"
#include "qiv/path.h"

namespace {

using clock_type = std::chrono::steady_clock;

template <class Loop>
double best_ns_per_row(std::size_t rows, int rounds, Loop&& loop) {
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const auto start = clock_type::now();
        loop();
        const std::chrono::duration<double, std::nano> took = clock_type::now() - start;
        if (took.count() < best) best = took.count();
    }
    return best / static_cast<double>(rows);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_core_loop VECTORS_FILE ROUNDS\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<double> in;
    double buffer[3 * 4096];
    for (std::size_t got; (got = std::fread(buffer, sizeof(double), 3 * 4096, file)) > 0;) in.insert(in.end(), buffer, buffer + got);
    std::fclose(file);
    const std::size_t rows = in.size() / 3;
    const int rounds = std::atoi(argv[2]);
    std::vector<double> out(rows * 12);

    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, SPHERICAL_TYPE};
    for (int type : types) {
        const bool spherical = type == SPHERICAL_TYPE;
        const int solutions = spherical ? 1 : model_solution_count(static_cast<Model>(type));
        const std::size_t slots = static_cast<std::size_t>(solutions) * SOLUTION_ANGLE_COUNT;
        const double to_angles = best_ns_per_row(rows, rounds, [&] {
            for (std::size_t n = 0; n < rows; ++n) {
                ToolAxis axis{in[3 * n], in[3 * n + 1], in[3 * n + 2]};
                AngleSet angles{};
                if (spherical) spherical_transform(TO_ANGLES, angles, axis);
                else solve_kinematics_first(type, TO_ANGLES, solutions, angles, axis);
                std::memcpy(&out[n * slots], angles.slot, slots * sizeof(double));
            }
        });
        // The vectors' components, read as angles in degrees, are as good angles as any.
        const double to_vector = best_ns_per_row(rows, rounds, [&] {
            for (std::size_t n = 0; n < rows; ++n) {
                AngleSet angles{};
                for (int c = 0; c < 3; ++c) angles.slot[c] = 100.0 * in[3 * n + c];
                ToolAxis axis{0.0, 0.0, 0.0};
                if (spherical) spherical_transform(TO_VECTOR, angles, axis);
                else solve_kinematics(type, TO_VECTOR, angles, axis);
                out[3 * n] = axis.i, out[3 * n + 1] = axis.j, out[3 * n + 2] = axis.k;
            }
        });
        std::printf("to_angles %d %.3f\nto_vector %d %.3f\n", type, to_angles, type, to_vector);
    }
    return 0;
}
