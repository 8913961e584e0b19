#include "qiv/path_files.h"

#include <thread>
#include <utility>
#include <vector>

#include "records.h"

namespace {

// Solving the records on more than a few threads gains nothing, since the pass over the rows is
// one thread; each thread more only keeps more blocks of records in memory (at 8 the worst case
// stays well under 64 MiB next to the rows the analysis holds).
constexpr unsigned DEFAULT_JOBS_CAP = 4;
constexpr int JOBS_USED_CAP = 8;

}  // namespace

int path_reading_jobs(int requested) {
    if (requested > 0) return requested < JOBS_USED_CAP ? requested : JOBS_USED_CAP;
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(cores < 1 ? 1 : cores < DEFAULT_JOBS_CAP ? cores : DEFAULT_JOBS_CAP);
}

// Each record is solved in the reader's first step, on any thread, then handed to the analysis
// in file order.
ConversionResult analyse_clsf_file(std::FILE* input, const MachineRow& machine, const PathOptions& options,
                                   int jobs, PathSink sink, PathSummary& summary) {
    PathAnalysis analysis(machine, options, std::move(sink));
    // Each block carries its records solved.
    using Block = ClsfRecordBlock<std::vector<PathSolved>>;
    ClsfRecordSteps<std::vector<PathSolved>> steps;
    steps.first = [&](Block& block) {
        std::vector<PathSolved>& out = block.own;
        out.resize(block.records.size());
        for (std::size_t n = 0; n < block.records.size(); ++n)
            out[n] = path_solve(machine.model, &block.records[n].fields[3]);
    };
    steps.in_order = [&](Block& block) {
        const std::vector<PathSolved>& out = block.own;
        for (std::size_t n = 0; n < block.records.size(); ++n) {
            const ClsfRecord& record = block.records[n];
            PathRecord row;
            row.line = record.line;
            for (int c = 0; c < 3; ++c) row.vector[c] = record.fields[3 + c];
            row.text = record.text;
            analysis.add(row, out[n]);
        }
    };
    const ConversionResult result = read_clsf_records(input, jobs, steps);
    summary = analysis.finish();
    return result;
}

ConversionResult analyse_nc_file(std::FILE* input, const MachineRow& machine, const PathOptions& options,
                                 int jobs, PathSink sink, PathSummary& summary) {
    PathNcAnalysis analysis(machine, options, std::move(sink));
    const ConversionResult result = read_nc_lines(input, jobs, [&](const NcLine& line) {
        PathNcLine row;
        row.line = line.line;
        for (int n = 0; n < PATH_AXES; ++n) row.angles[n] = line.angles[n];
        row.text = line.text;
        analysis.add(row);
    });
    summary = analysis.finish();
    return result;
}
