// What the CLSF and the NC analyses share: the candidates of a row, the per-row tests and the
// summary. Internal to path/.
#ifndef QIV_PATH_INTERNAL_H
#define QIV_PATH_INTERNAL_H

#include <cstdint>
#include <vector>

#include "qiv/path.h"

inline constexpr int AXIS_C = 2;

// Forms theta + 360k kept per axis: all that lie inside limits up to five turns wide (a range of
// +-400 holds at most three). A wider range keeps the five nearest its middle, so that the
// number of states per row stays small.
inline constexpr int PATH_MAX_FORMS = 5;

// Two solutions closer than this on every axis are one position named twice. The pairs that
// differ by a turn in radians come out 360.0000061 degrees apart, the unit-conversion pi's share.
inline constexpr double COINCIDENT_DEGREES = 1e-4;

// One position a row may take: a form of one solution.
struct Candidate {
    double angle[PATH_AXES];  // 0 on an axis the machine lacks; on a pole row C is the solution's own
    double exceedance;        // degrees outside the limits, summed over the axes (C left out on a pole row)
    int solution;             // 1..4
    std::int32_t turns[PATH_AXES];  // angle is the solver's angle plus this many turns
};

// Degrees by which angle lies outside the axis's limits.
double axis_exceedance(const MachineRowAxis& axis, double angle);

// Tool along Z on a machine with a C axis: any C serves.
bool is_pole(const MachineRow& machine, const PathSolved& solved);

// The candidates of a row, coinciding ones once, in solution order (only_solution 0: all).
void row_candidates(const MachineRow& machine, int only_solution, const PathSolved& solved, bool pole,
                    std::vector<Candidate>& out);

// Some present axis lies outside its limits.
bool outside_limits(const MachineRow& machine, const double* angles);

// The model's to-vector of the angles, less their turns, points within TOLERANCE radians of
// unit (the conditioned vector), plus what the solver's unnormalised use of unit costs. The turns come off first: a turn through the unit-conversion pi is 1.07e-7 radians
// short, enough to tip a row the solver answered within its own tolerance over the line.
bool points_along(Model model, const double* angles, const std::int32_t* turns, const double* unit);

// Counts and extremes over the delivered rows; sets each row's jump flag.
class SummaryBuilder {
public:
    SummaryBuilder(const MachineRow& machine, const PathOptions& options, bool nc);
    void add(PathRow& row);
    PathSummary& summary() { return summary_; }

private:
    PathSummary summary_;
    bool has_previous_ = false;
    double previous_[PATH_AXES] = {};
};

// path_check's text as an exception, for the constructors.
void require_valid(const MachineRow& machine, const PathOptions& options);

#endif
