/*
 * Reduces a path to a bounded list of runs of consecutive rows, each keeping per axis the first,
 * last, lowest and highest angle, the spans of its outside and jump marks, and the joined flags.
 * PathSamples::add turns a row into a one-row sample and merges it into the last run or starts a
 * new one; when the store is full, neighbours merge and the run width doubles. Rows must come in
 * path order, because jumps are measured from the row before and a merge takes its second sample
 * as the later one. samples() thins a copy, so adding can go on afterwards.
 */
#include <algorithm>
#include <cmath>

#include "qiv/path_picture.h"

namespace {

// The first span is copied whole, so whatever lo and hi held before does not matter.
void widen(bool& has, double& lo, double& hi, double from, double to) {
    if (!has) {
        has = true;
        lo = from;
        hi = to;
        return;
    }
    lo = std::min(lo, from);
    hi = std::max(hi, to);
}

}  // namespace

// b must follow a in the path: a keeps its own first row and line and takes its last line and last
// angles from b.
void merge_path_samples(PathSample& a, const PathSample& b) {
    a.rows += b.rows;
    a.last_line = b.last_line;
    for (int axis = 0; axis < PATH_AXES; ++axis) {
        // Ties keep the earlier row, so the order of the extremes stays the order of the rows.
        const bool min_from_a = a.min[axis] <= b.min[axis];
        const bool max_from_a = a.max[axis] >= b.max[axis];
        // When each side supplies one extreme, the side of the minimum settles the order: with a
        // spanning 0 to 5 and b spanning 3 to 9, the minimum is a's and the maximum b's, so
        // min_first becomes true. If both come from b, b's own order holds. This must be settled
        // before a's extremes are overwritten below.
        if (min_from_a != max_from_a)
            a.min_first[axis] = min_from_a;
        else if (!min_from_a)
            a.min_first[axis] = b.min_first[axis];
        a.min[axis] = std::min(a.min[axis], b.min[axis]);
        a.max[axis] = std::max(a.max[axis], b.max[axis]);
        a.last[axis] = b.last[axis];
        if (b.outside[axis]) widen(a.outside[axis], a.outside_min[axis], a.outside_max[axis], b.outside_min[axis], b.outside_max[axis]);
        if (b.jumped[axis]) widen(a.jumped[axis], a.jump_min[axis], a.jump_max[axis], b.jump_min[axis], b.jump_max[axis]);
    }
    a.flags |= b.flags;
}

PathSamples::PathSamples(const MachineRow& machine, double max_step) : machine_(machine), max_step_(max_step) {
    runs_.reserve(2 * PATH_PICTURE_SAMPLES);
}

void PathSamples::add(const PathRow& row) {
    PathSample s;
    s.first_row = rows_;
    s.rows = 1;
    s.first_line = s.last_line = row.line;
    s.flags = row.flags;
    bool any_outside = false;
    int steepest = -1;
    // Starts below zero so that a step of 0 still picks an axis, as on the first row, where from
    // equals the angle itself.
    double steepest_step = -1.0;
    bool any_jump = false;
    double from[PATH_AXES] = {};
    for (int axis = 0; axis < PATH_AXES; ++axis) {
        const MachineRowAxis& a = machine_.axes[axis];
        if (!a.present) continue;
        const double angle = row.angles[axis];
        s.first[axis] = s.last[axis] = s.min[axis] = s.max[axis] = angle;
        s.min_first[axis] = true;
        if ((row.flags & PATH_LIMIT) != 0 && (angle < a.min || angle > a.max)) {
            s.outside[axis] = any_outside = true;
            s.outside_min[axis] = s.outside_max[axis] = angle;
        }
        if ((row.flags & PATH_JUMP) != 0) {
            from[axis] = rows_ > 0 ? previous_[axis] : angle;
            const double step = std::fabs(angle - from[axis]);
            if (step > steepest_step) {
                steepest = axis;
                steepest_step = step;
            }
            if (step > max_step_) {
                s.jumped[axis] = any_jump = true;
                s.jump_min[axis] = std::min(from[axis], angle);
                s.jump_max[axis] = std::max(from[axis], angle);
            }
        }
        // Stored for each present axis whether or not the row is flagged, since the next row may
        // carry the jump flag.
        previous_[axis] = angle;
    }
    // A flag that no axis explains (the step came from a start position, or limits the analysis
    // saw differently) is still drawn: on every axis for limit, on the steepest for jump.
    if ((row.flags & PATH_LIMIT) != 0 && !any_outside) {
        for (int axis = 0; axis < PATH_AXES; ++axis) {
            if (!machine_.axes[axis].present) continue;
            s.outside[axis] = true;
            s.outside_min[axis] = s.outside_max[axis] = row.angles[axis];
        }
    }
    if ((row.flags & PATH_JUMP) != 0 && !any_jump && steepest >= 0) {
        s.jumped[steepest] = true;
        s.jump_min[steepest] = std::min(from[steepest], row.angles[steepest]);
        s.jump_max[steepest] = std::max(from[steepest], row.angles[steepest]);
    }
    ++rows_;
    if (!runs_.empty() && runs_.back().rows < width_) {
        merge_path_samples(runs_.back(), s);
        return;
    }
    // The last run is already full here, so no half-filled run gets paired before the width
    // doubles.
    if (runs_.size() == 2 * PATH_PICTURE_SAMPLES) merge_pairs();
    runs_.push_back(s);
}

void PathSamples::merge_pairs() {
    std::size_t kept = 0;
    for (std::size_t n = 0; n < runs_.size(); n += 2) {
        PathSample merged = runs_[n];
        if (n + 1 < runs_.size()) merge_path_samples(merged, runs_[n + 1]);
        // kept never passes n, so no run is overwritten before it has been read.
        runs_[kept++] = merged;
    }
    runs_.resize(kept);
    width_ *= 2;
}

std::vector<PathSample> PathSamples::samples() const {
    // The store holds at most twice PATH_PICTURE_SAMPLES runs, so one round of pairing is enough;
    // an odd last run is passed on alone.
    if (runs_.size() <= PATH_PICTURE_SAMPLES) return runs_;
    std::vector<PathSample> out;
    out.reserve((runs_.size() + 1) / 2);
    for (std::size_t n = 0; n < runs_.size(); n += 2) {
        out.push_back(runs_[n]);
        if (n + 1 < runs_.size()) merge_path_samples(out.back(), runs_[n + 1]);
    }
    return out;
}
