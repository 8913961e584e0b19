/*
 * Folds the rows of one analysis into a single summary as they pass, keeping only the previous
 * row's angles between calls. Steps are taken from row to row, so rows must arrive in file order
 * and one object serves one run. The jump flag is set here before the flags are counted, so a row
 * is complete only after it has been added.
 */
#include <cmath>

#include "path_internal.h"

SummaryBuilder::SummaryBuilder(const MachineRow& machine, const PathOptions& options, bool nc) {
    summary_.machine = machine;
    summary_.nc = nc;
    summary_.max_step = options.max_step;
    // The machine stands at the start before the first row: that move counts as a step too.
    if (options.has_start) {
        has_previous_ = true;
        for (int n = 0; n < PATH_AXES; ++n) previous_[n] = options.start[n];
    }
}

void SummaryBuilder::add(PathRow& row) {
    PathSummary& s = summary_;
    const bool first = s.rows == 0;
    for (int n = 0; n < PATH_AXES; ++n) {
        if (!s.machine.axes[n].present) continue;
        const double angle = row.angles[n];
        // The first row seeds both extremes; starting from the zeros in the summary, angles of 30
        // to 50 would report a minimum of 0.
        if (first || angle < s.axis_min[n]) s.axis_min[n] = angle;
        if (first || angle > s.axis_max[n]) s.axis_max[n] = angle;
        if (!has_previous_) continue;
        const double step = std::fabs(angle - previous_[n]);
        if (step > s.max_step) row.flags |= PATH_JUMP;
        // A tie keeps the earlier line, and a step of 0 leaves the line at 0.
        if (step > s.largest_jump) {
            s.largest_jump = step;
            s.largest_jump_line = row.line;
        }
        s.axis_travel[n] += step;
        s.total_travel += step;
    }
    for (int n = 0; n < PATH_AXES; ++n) previous_[n] = row.angles[n];
    has_previous_ = true;

    ++s.rows;
    for (int bit = 0; bit < PATH_FLAG_KINDS; ++bit) {
        if ((row.flags & (1u << bit)) == 0) continue;
        PathFlagCount& count = s.flags[bit];
        if (count.count++ == 0) count.first_line = row.line;
    }
    if ((row.flags & (PATH_LIMIT | PATH_ORIENTATION)) != 0) s.fits = false;
    if (row.flags != 0 && s.first_flagged.size() < static_cast<std::size_t>(PATH_FIRST_FLAGGED)) s.first_flagged.push_back(row);
}
