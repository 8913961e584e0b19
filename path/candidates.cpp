// The positions a row may take: every solution the model gives, in every form that lies inside
// the travel limits, and the per-row tests on the position chosen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "kinematics.h"
#include "numeric.h"
#include "path_internal.h"

namespace {

constexpr double TURN = 360.0;

constexpr const char* axis_letters[PATH_AXES] = {"A", "B", "C"};

double form(double theta, double k) { return theta + TURN * k; }

bool inside(const MachineRowAxis& axis, double angle) { return axis.min <= angle && angle <= axis.max; }

// The forms of theta to try for an axis, ascending: those inside its limits (the nearest to
// their middle when more fit), else the one form nearest to them (the lower one of a tie).
int axis_forms(const MachineRowAxis& axis, double theta, double* out) {
    const double middle = axis.min / 2.0 + axis.max / 2.0;
    const double k_middle = std::round((middle - theta) / TURN);
    // The nearest forms to the middle lie within three turns of the nearest one; any form inside
    // a range narrower than a turn lies within one.
    double found[7];
    int count = 0;
    for (int n = -3; n <= 3; ++n) {
        const double f = form(theta, k_middle + n);
        if (inside(axis, f)) found[count++] = f;
    }
    if (count > 0) {
        // Ascending already; the nearest to the middle are a run of them.
        int first = 0;
        while (count > PATH_MAX_FORMS) {
            if (found[first + count - 1] - middle < middle - found[first]) ++first;
            --count;
        }
        std::copy(found + first, found + first + count, out);
        return count;
    }
    // Nothing inside: the range is narrower than a turn, with one form below and one above it.
    double below = form(theta, std::floor((axis.min - theta) / TURN));
    while (below >= axis.min) below -= TURN;
    while (below + TURN < axis.min) below += TURN;
    const double above = below + TURN;
    out[0] = (above - axis.max < axis.min - below) ? above : below;
    return 1;
}

// The one form a pole row's C stands for until a row fixes C.
double middle_form(const MachineRowAxis& axis, double theta) {
    double forms[PATH_MAX_FORMS];
    const int count = axis_forms(axis, theta, forms);
    const double middle = axis.min / 2.0 + axis.max / 2.0;
    double best = forms[0];
    for (int n = 1; n < count; ++n)
        if (std::fabs(forms[n] - middle) < std::fabs(best - middle)) best = forms[n];
    return best;
}

bool coincide(const Candidate& a, const Candidate& b, bool pole) {
    for (int n = 0; n < PATH_AXES; ++n) {
        if (pole && n == AXIS_C) continue;
        if (!(std::fabs(a.angle[n] - b.angle[n]) <= COINCIDENT_DEGREES)) return false;
    }
    return true;
}

}  // namespace

std::string path_check(const MachineRow& machine, const PathOptions& options) {
    char text[160];
    if (!is_solver_model(machine.model)) {
        std::snprintf(text, sizeof text, "kinematic type %d has no machine model to follow a path with",
                      static_cast<int>(catalogue_type(machine.model)));
        return text;
    }
    const int solutions = model_solution_count(machine.model);
    for (int n = 0; n < PATH_AXES; ++n) {
        const MachineRowAxis& axis = machine.axes[n];
        if (!axis.present) continue;
        if (!std::isfinite(axis.min) || !std::isfinite(axis.max) || axis.min > axis.max) {
            std::snprintf(text, sizeof text, "axis %s: the travel limits %g..%g are no range", axis_letters[n], axis.min,
                          axis.max);
            return text;
        }
    }
    if (options.solution < 0 || options.solution > solutions) {
        std::snprintf(text, sizeof text, "solution %d: kinematic type %d has solutions 1..%d", options.solution,
                      solver_type(machine.model), solutions);
        return text;
    }
    if (!std::isfinite(options.max_step) || options.max_step < 0) return "the largest step must be a finite number of degrees, 0 or more";
    if (options.has_start) {
        for (double angle : options.start)
            if (!std::isfinite(angle)) return "the start angles must be finite";
    }
    if (options.max_pending_rows < 1) return "at least one row must be held";
    return {};
}

void require_valid(const MachineRow& machine, const PathOptions& options) {
    const std::string problem = path_check(machine, options);
    if (!problem.empty()) throw std::invalid_argument(problem);
}

PathSolved path_solve(Model model, const double vector[3]) {
    PathSolved solved;
    // The pole test reads the vector as the solver conditions it, before a model mirrors k or
    // drops a component.
    for (int n = 0; n < 3; ++n) solved.unit[n] = vector[n];
    condition_vector(solved.unit[0], solved.unit[1], solved.unit[2]);

    ToolAxis axis{vector[0], vector[1], vector[2]};
    AngleSet angles{};
    solve_kinematics(solver_type(model), TO_ANGLES, angles, axis);
    solved.solutions = model_solution_count(model);
    for (int s = 0; s < solved.solutions; ++s)
        for (int n = 0; n < PATH_AXES; ++n) solved.angles[s][n] = angles.slot[3 * s + n];
    return solved;
}

double axis_exceedance(const MachineRowAxis& axis, double angle) {
    if (angle < axis.min) return axis.min - angle;
    if (angle > axis.max) return angle - axis.max;
    return 0.0;
}

bool is_pole(const MachineRow& machine, const PathSolved& solved) {
    return machine.axes[AXIS_C].present && near_zero(solved.unit[0]) && near_zero(solved.unit[1]);
}

void row_candidates(const MachineRow& machine, int only_solution, const PathSolved& solved, bool pole,
                    std::vector<Candidate>& out) {
    out.clear();
    for (int s = 0; s < solved.solutions; ++s) {
        if (only_solution != 0 && s + 1 != only_solution) continue;
        double forms[PATH_AXES][PATH_MAX_FORMS];
        int counts[PATH_AXES];
        for (int n = 0; n < PATH_AXES; ++n) {
            const MachineRowAxis& axis = machine.axes[n];
            counts[n] = 1;
            if (!axis.present) forms[n][0] = 0.0;
            else if (pole && n == AXIS_C) forms[n][0] = middle_form(axis, solved.angles[s][n]);
            else counts[n] = axis_forms(axis, solved.angles[s][n], forms[n]);
        }
        for (int a = 0; a < counts[0]; ++a) {
            for (int b = 0; b < counts[1]; ++b) {
                for (int c = 0; c < counts[2]; ++c) {
                    Candidate candidate{{forms[0][a], forms[1][b], forms[2][c]}, 0.0, s + 1, {0, 0, 0}};
                    for (int n = 0; n < PATH_AXES; ++n) {
                        if (!machine.axes[n].present || (pole && n == AXIS_C)) continue;
                        candidate.exceedance += axis_exceedance(machine.axes[n], candidate.angle[n]);
                        candidate.turns[n] = static_cast<std::int32_t>(std::round((candidate.angle[n] - solved.angles[s][n]) / TURN));
                    }
                    const bool seen = std::any_of(out.begin(), out.end(),
                                                  [&](const Candidate& other) { return coincide(other, candidate, pole); });
                    if (!seen) out.push_back(candidate);
                }
            }
        }
    }
}

bool outside_limits(const MachineRow& machine, const double* angles) {
    for (int n = 0; n < PATH_AXES; ++n)
        if (machine.axes[n].present && !inside(machine.axes[n], angles[n])) return true;
    return false;
}

bool points_along(Model model, const double* angles, const std::int32_t* turns, const double* unit) {
    AngleSet set{};
    for (int n = 0; n < PATH_AXES; ++n) set.slot[n] = angles[n] - TURN * turns[n];
    ToolAxis axis{0, 0, 0};
    solve_kinematics(solver_type(model), TO_VECTOR, set, axis);
    // The angle between the two directions, well conditioned also when it is small.
    const double cx = unit[1] * axis.k - unit[2] * axis.j;
    const double cy = unit[2] * axis.i - unit[0] * axis.k;
    const double cz = unit[0] * axis.j - unit[1] * axis.i;
    const double dot = unit[0] * axis.i + unit[1] * axis.j + unit[2] * axis.k;
    const double between = std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot);
    // The solver takes a vector within TOLERANCE of unit length as it is, so its angles belong to
    // a direction up to sqrt(2 |length - 1|) radians away (near the vertical, where acos(k) of a k
    // a little off its unit value moves most). That much is allowed on top: the flag is about
    // directions the model cannot take, not about the last digit a CAM system wrote.
    const double length = std::sqrt(unit[0] * unit[0] + unit[1] * unit[1] + unit[2] * unit[2]);
    return between <= TOLERANCE + std::sqrt(2.0 * std::fabs(length - 1.0));
}
