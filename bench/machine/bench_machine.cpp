// Nanoseconds per position: the machine's forward and inverse kinematics on a trunnion table and
// on a B head over a C table, each as a whole call and through a pose kept for many positions.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "machine.h"

namespace {

MachineGeometry mounted(Model model, AxisMount first, Vector3 first_point, AxisMount second, Vector3 second_point) {
    MachineGeometry g = chain_geometry(model);
    g.axes[0].on = first;
    g.axes[0].point = first_point;
    g.axes[1].on = second;
    g.axes[1].point = second_point;
    g.mounted = true;
    return g;
}

const MachineGeometry machines[] = {
    mounted(Model::type_0, AxisMount::table, {10, 0, 0}, AxisMount::table, {0, 0, -80}),  // trunnion
    mounted(Model::type_3, AxisMount::table, {0, 0, 0}, AxisMount::head, {0, 0, 150}),   // B head, C table
};

const double angle_inputs[][3] = {{30, 45, 60}, {-45, 80, 30}, {90, 10, 90}, {0, 0, 0}, {12.5, -75, 300}};
constexpr std::size_t ANGLE_COUNT = sizeof angle_inputs / sizeof angle_inputs[0];

void forward(benchmark::State& state) {
    const MachineGeometry& g = machines[state.range(0)];
    std::size_t n = 0;
    Vector3 position{100, -20, -50};
    for (auto _ : state) {
        const TipAndAxis t = tip_and_axis(g, 100.0, position, angle_inputs[n]);
        benchmark::DoNotOptimize(t);
        n = (n + 1) % ANGLE_COUNT;
    }
}

void inverse(benchmark::State& state) {
    const MachineGeometry& g = machines[state.range(0)];
    std::size_t n = 0;
    Vector3 tip{100, -20, -50};
    for (auto _ : state) {
        const Vector3 p = machine_position(g, 100.0, tip, angle_inputs[n]);
        benchmark::DoNotOptimize(p);
        n = (n + 1) % ANGLE_COUNT;
    }
}

// One pose, many positions: what a caller pays per point once the angles are fixed.
void pose_inverse(benchmark::State& state) {
    const MachinePose pose = machine_pose(machines[state.range(0)], 100.0, angle_inputs[0]);
    Vector3 tip{100, -20, -50};
    for (auto _ : state) {
        const Vector3 p = pose_machine_position(pose, tip);
        benchmark::DoNotOptimize(p);
        tip.x += 0.001;
    }
}

}  // namespace

BENCHMARK(forward)->Arg(0)->Arg(1);
BENCHMARK(inverse)->Arg(0)->Arg(1);
BENCHMARK(pose_inverse)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
