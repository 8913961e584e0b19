// Rows per second of the path analysis over a million generated records: the pass alone (the
// records solved beforehand, as a caller that solves on all cores hands them over), and the
// pass solving each record itself. "held" is the most rows held at once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kinematics.h"
#include "qiv/path.h"

namespace {

constexpr int ROWS = 1000000;

struct Input {
    MachineRow machine;
    std::vector<PathRecord> records;
    std::vector<PathSolved> solved;
    std::vector<std::string> texts;
};

MachineRow machine(int model, bool a, double a_min, double a_max, bool b, double b_min, double b_max, double c_min,
                    double c_max) {
    MachineRow m;
    m.model = catalogue_model(model);
    m.axes[0] = {a, "A", a_min, a_max};
    m.axes[1] = {b, "B", b_min, b_max};
    m.axes[2] = {true, "C", c_min, c_max};
    return m;
}

// angles(r, a, b, c) gives row r's position; the records are the model's vectors of it.
template <class Angles>
Input generate(const MachineRow& m, Angles angles) {
    Input input;
    input.machine = m;
    input.texts.resize(ROWS);
    input.records.resize(ROWS);
    input.solved.resize(ROWS);
    for (int r = 0; r < ROWS; ++r) {
        AngleSet set{};
        angles(r, set.slot[0], set.slot[1], set.slot[2]);
        ToolAxis axis{0, 0, 0};
        solve_kinematics(solver_type(m.model), TO_VECTOR, set, axis);
        char text[128];
        std::snprintf(text, sizeof text, "GOTO/%.4f,%.4f,%.4f,%.7f,%.7f,%.7f", r * 0.01, r * 0.02, 5.0, axis.i, axis.j, axis.k);
        input.texts[r] = text;
        PathRecord& record = input.records[r];
        record.line = r + 1;
        record.vector[0] = axis.i;
        record.vector[1] = axis.j;
        record.vector[2] = axis.k;
        input.solved[r] = path_solve(m.model, record.vector);
    }
    for (int r = 0; r < ROWS; ++r) input.records[r].text = input.texts[r];
    return input;
}

// A-C table, the tool leaning 35..55 degrees (one solution inside), C turning on and on.
const Input& table_path() {
    static const Input input = generate(machine(0, true, -120, 30, false, 0, 0, -360, 360), [](int r, double& a, double& b, double& c) {
        a = -45 - 10 * std::sin(r * 0.0007);
        b = 0;
        c = r * 0.9 + 30 * std::sin(r * 0.003);
    });
    return input;
}

// A nutating head (four solutions) swinging C across 0 and back.
const Input& nutating_path() {
    static const Input input = generate(machine(1, false, 0, 0, true, 0, 180, -360, 360), [](int r, double& a, double& b, double& c) {
        a = 0;
        b = 60 + 40 * std::sin(r * 0.0011);
        c = 150 * std::sin(r * 0.0004);
    });
    return input;
}

// Both solutions inside and C never crossing 0: the paths never meet, the analysis commits
// early every so many rows. The worst case for what is held.
const Input& apart_path() {
    static const Input input = generate(machine(0, true, -110, 110, false, 0, 0, -360, 360), [](int r, double& a, double& b, double& c) {
        a = 30 + 10 * std::sin(r * 0.001);
        b = 0;
        c = 75 + 45 * std::sin(r * 0.002);
    });
    return input;
}

void run(benchmark::State& state, const Input& input, bool solve) {
    long held = 0;
    bool early = false;
    for (auto _ : state) {
        long delivered = 0;
        PathAnalysis analysis(input.machine, {}, [&](const PathRow&) { ++delivered; });
        for (int r = 0; r < ROWS; ++r) {
            if (solve) analysis.add(input.records[r]);
            else analysis.add(input.records[r], input.solved[r]);
            if (analysis.pending_rows() > held) held = analysis.pending_rows();
        }
        const PathSummary summary = analysis.finish();
        early = summary.committed_early;
        benchmark::DoNotOptimize(delivered);
    }
    state.SetItemsProcessed(state.iterations() * ROWS);
    state.counters["held"] = static_cast<double>(held);
    state.counters["early"] = early ? 1 : 0;
}

void pass_table(benchmark::State& state) { run(state, table_path(), false); }
void pass_nutating(benchmark::State& state) { run(state, nutating_path(), false); }
void pass_apart(benchmark::State& state) { run(state, apart_path(), false); }
void solve_and_pass_table(benchmark::State& state) { run(state, table_path(), true); }
void solve_and_pass_nutating(benchmark::State& state) { run(state, nutating_path(), true); }

}  // namespace

BENCHMARK(pass_table)->Unit(benchmark::kMillisecond);
BENCHMARK(pass_nutating)->Unit(benchmark::kMillisecond);
BENCHMARK(pass_apart)->Unit(benchmark::kMillisecond);
BENCHMARK(solve_and_pass_table)->Unit(benchmark::kMillisecond);
BENCHMARK(solve_and_pass_nutating)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
