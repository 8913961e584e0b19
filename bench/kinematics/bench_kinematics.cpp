// Nanoseconds per conversion: solve_kinematics per model and direction, and the spherical
// transform. Inputs cycle through a few axes and angle sets so that every quadrant rule runs.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "kinematics.h"

namespace {

// Seven of these have length 1; {3, 0, 4} has length 5, so an axis that is not normalised is timed
// too.
const ToolAxis axes[] = {
    {0.5, 0.5, 0.7071067811865476}, {-0.6, 0.8, 0.0}, {-0.5, -0.5, 0.7071067811865476}, {0.6, -0.8, 0.0},
    {0.0, 0.0, 1.0},                {3.0, 0.0, 4.0},  {0.2, -0.3, -0.9327379053088815}, {1.0, 0.0, 0.0},
};

const double angle_inputs[][3] = {
    {30, 45, 60}, {-45, 120, 30}, {90, 180, 90}, {0, 0, 0}, {12.5, -75, 300}, {170, 260, -30},
};

// Both counts follow the tables, 8 axes and 6 angle sets here, so a row can be added without
// touching the loops that wrap on them.
constexpr std::size_t AXIS_COUNT = sizeof axes / sizeof axes[0];
constexpr std::size_t ANGLE_COUNT = sizeof angle_inputs / sizeof angle_inputs[0];

// n must be below ANGLE_COUNT, as nothing here checks it. The braces initialise the whole set, so
// slots past the first three are not left indeterminate.
AngleSet angle_set(std::size_t n) {
    AngleSet angles{};
    for (int slot = 0; slot < 3; ++slot) {
        angles.slot[slot] = angle_inputs[n][slot];
    }
    return angles;
}

void to_angles(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    std::size_t n = 0;
    for (auto _ : state) {
        AngleSet angles;
        // Copied afresh on each pass, so nothing the call does to axis carries over into the next
        // one.
        ToolAxis axis = axes[n];
        solve_kinematics(type, TO_ANGLES, angles, axis);
        benchmark::DoNotOptimize(angles);
        benchmark::DoNotOptimize(axis);
        // Wraps from 7 back to 0; the reported time is thus an average over the table, with this
        // step included.
        n = (n + 1) % AXIS_COUNT;
    }
}

void to_vector(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    std::size_t n = 0;
    for (auto _ : state) {
        AngleSet angles = angle_set(n);
        ToolAxis axis;
        solve_kinematics(type, TO_VECTOR, angles, axis);
        // Makes the result count as used, so that the optimiser cannot drop the call being timed.
        benchmark::DoNotOptimize(axis);
        n = (n + 1) % ANGLE_COUNT;
    }
}

void spherical_to_angles(benchmark::State& state) {
    std::size_t n = 0;
    for (auto _ : state) {
        AngleSet angles;
        ToolAxis axis = axes[n];
        spherical_transform(TO_ANGLES, angles, axis);
        benchmark::DoNotOptimize(angles);
        n = (n + 1) % AXIS_COUNT;
    }
}

void spherical_to_vector(benchmark::State& state) {
    std::size_t n = 0;
    for (auto _ : state) {
        AngleSet angles = angle_set(n);
        ToolAxis axis;
        spherical_transform(TO_VECTOR, angles, axis);
        benchmark::DoNotOptimize(angles);
        benchmark::DoNotOptimize(axis);
        n = (n + 1) % ANGLE_COUNT;
    }
}

}  // namespace

// DenseRange includes both ends: nine runs, types 0 to 8, each reaching its function as
// state.range(0).
BENCHMARK(to_angles)->DenseRange(0, 8)->ArgName("type");
BENCHMARK(to_vector)->DenseRange(0, 8)->ArgName("type");
BENCHMARK(spherical_to_angles);
BENCHMARK(spherical_to_vector);

BENCHMARK_MAIN();
