// The NC analysis: the NC conversion decides the angles, so each line is only checked.
#include <utility>

#include "kinematics.h"
#include "path_internal.h"

struct PathNcAnalysis::Engine {
    MachineRow machine;
    PathSink sink;
    SummaryBuilder summary;
    PathRow out;

    Engine(const MachineRow& m, const PathOptions& o, PathSink s) : machine(m), sink(std::move(s)), summary(m, o, true) {}
};

PathNcAnalysis::PathNcAnalysis(const MachineRow& machine, const PathOptions& options, PathSink sink) {
    require_valid(machine, options);
    engine_ = std::make_unique<Engine>(machine, options, std::move(sink));
}

PathNcAnalysis::~PathNcAnalysis() = default;

void PathNcAnalysis::add(const PathNcLine& line) {
    Engine& e = *engine_;
    PathRow& row = e.out;
    row.line = line.line;
    // The vector the conversion writes for the line: from all three angles it holds.
    AngleSet held{};
    for (int n = 0; n < PATH_AXES; ++n) held.slot[n] = line.angles[n];
    ToolAxis axis{0, 0, 0};
    solve_kinematics(solver_type(e.machine.model), TO_VECTOR, held, axis);
    row.vector[0] = axis.i;
    row.vector[1] = axis.j;
    row.vector[2] = axis.k;
    for (int n = 0; n < PATH_AXES; ++n) row.angles[n] = e.machine.axes[n].present ? line.angles[n] : 0.0;
    row.solution = 0;
    row.flags = outside_limits(e.machine, row.angles) ? PATH_LIMIT : 0u;
    row.text.assign(line.text.data(), line.text.size());
    e.summary.add(row);
    if (e.sink) e.sink(row);
}

PathSummary PathNcAnalysis::finish() { return engine_->summary.summary(); }
