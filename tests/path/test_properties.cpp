// Properties over generated smooth paths on every model: each row's angles are a form of the
// solution it names, and no path through the rows' candidates is cheaper than the one chosen
// (checked against every path on short ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "path_internal.h"
#include "path_support.h"
#include "support/heavy.h"

namespace {

std::vector<MachineRow> machines() {
    return {variaxis(), ac_table(), mag3ex(), dmu50(), dmu125pb(), vstar(), fsqv(), pfp6k(), agp630(), ipac(),
            make_machine(3, NONE, {true, -15, 105}, {true, -360, 360}, "DMU-35M"),
            make_machine(0, {true, -120, 10}, NONE, {true, -200, 200}, "narrow C")};
}

// A smooth path: each axis a slow sine round a random centre; sometimes a vertical row.
std::vector<Vec> smooth_path(const MachineRow& m, std::mt19937& random, int rows, bool with_pole) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double centre[3], amplitude[3], phase[3], speed[3];
    for (int n = 0; n < 3; ++n) {
        centre[n] = -150 + 300 * unit(random);
        amplitude[n] = 120 * unit(random);
        phase[n] = 6.28 * unit(random);
        speed[n] = 0.02 + 0.3 * unit(random);
    }
    std::vector<Vec> path;
    for (int r = 0; r < rows; ++r) {
        double angle[3];
        for (int n = 0; n < 3; ++n) angle[n] = centre[n] + amplitude[n] * std::sin(phase[n] + speed[n] * r);
        // Type 4 reaches only k > 0.
        if (m.model == Model::type_4) {
            angle[0] = std::fmod(angle[0], 80.0);
            angle[1] = std::fmod(angle[1], 80.0);
        }
        path.push_back(vector_of(solver_type(m.model), angle[0], angle[1], angle[2]));
    }
    if (with_pole) path[static_cast<std::size_t>(random() % static_cast<unsigned>(rows))] = {0, 0, 1};
    return path;
}

bool is_form(double angle, double of) {
    const double turns = (angle - of) / 360.0;
    return std::fabs(turns - std::round(turns)) < 1e-6;
}

TEST(path_properties, every_row_is_a_form_of_its_solution) {
    std::mt19937 random(15);
    for (const MachineRow& m : machines()) {
        for (int trial = 0; trial < 20; ++trial) {
            const std::vector<Vec> path = smooth_path(m, random, 200, trial % 3 == 0);
            const Analysed a = analyse(m, path);
            ASSERT_EQ(a.rows.size(), path.size()) << m.name;
            for (std::size_t r = 0; r < path.size(); ++r) {
                const PathRow& row = a.rows[r];
                ASSERT_EQ(row.line, static_cast<long>(r + 1));
                const double v[3] = {path[r].i, path[r].j, path[r].k};
                const PathSolved solved = path_solve(m.model, v);
                ASSERT_GE(row.solution, 1);
                ASSERT_LE(row.solution, solved.solutions);
                const bool pole = (row.flags & PATH_POLE) != 0;
                for (int n = 0; n < PATH_AXES; ++n) {
                    if (!m.axes[n].present) {
                        EXPECT_EQ(row.angles[n], 0) << m.name;
                    } else if (!(pole && n == AXIS_C)) {
                        EXPECT_TRUE(is_form(row.angles[n], solved.angles[row.solution - 1][n]))
                            << m.name << " row " << r << " axis " << n << ": " << row.angles[n];
                    }
                }
                // A C handed on over the pole is the C of the row before.
                if (pole && r > 0 && m.axes[AXIS_C].present) {
                    EXPECT_EQ(row.angles[AXIS_C], a.rows[r - 1].angles[AXIS_C]);
                }
            }
        }
    }
}

// The cheapest of all paths through the rows' candidates, C handed on over pole rows as the
// analysis hands it on.
// Exceedances closer than this are the same: the analysis counts them in millionths of a degree.
constexpr double SAME_EXCEEDANCE = 1e-5;

PathCost brute_force(const MachineRow& m, const std::vector<Vec>& path, const PathOptions& options) {
    std::vector<std::vector<Candidate>> rows;
    std::vector<bool> poles;
    for (const Vec& v : path) {
        const double vector[3] = {v.i, v.j, v.k};
        const PathSolved solved = path_solve(m.model, vector);
        poles.push_back(is_pole(m, solved));
        rows.emplace_back();
        row_candidates(m, options.solution, solved, poles.back(), rows.back());
    }
    std::vector<PathCost> costs;
    std::vector<std::size_t> pick(rows.size(), 0);
    std::function<void(std::size_t)> walk = [&](std::size_t r) {
        if (r < rows.size()) {
            for (pick[r] = 0; pick[r] < rows[r].size(); ++pick[r]) walk(r + 1);
            return;
        }
        std::vector<std::vector<double>> positions;
        for (std::size_t q = 0; q < rows.size(); ++q) {
            const Candidate& c = rows[q][pick[q]];
            positions.push_back({c.angle[0], c.angle[1], c.angle[2]});
        }
        if (m.axes[AXIS_C].present) {
            // Before the first row that fixes C, the start's C or else that row's.
            std::size_t first = 0;
            while (first < rows.size() && poles[first]) ++first;
            double c = options.has_start ? options.start[AXIS_C] : (first < rows.size() ? positions[first][AXIS_C] : positions[0][AXIS_C]);
            for (std::size_t q = 0; q < rows.size(); ++q) {
                if (poles[q]) positions[q][AXIS_C] = c;
                else c = positions[q][AXIS_C];
            }
        }
        costs.push_back(cost_of(m, positions, options));
    };
    walk(0);
    PathCost best{1e300, 1e300};
    for (const PathCost& c : costs) best.exceedance = std::min(best.exceedance, c.exceedance);
    for (const PathCost& c : costs)
        if (c.exceedance <= best.exceedance + SAME_EXCEEDANCE) best.travel = std::min(best.travel, c.travel);
    return best;
}

TEST(path_properties, no_path_of_the_candidates_is_cheaper) {
    std::mt19937 random(16);
    const int trials = support::heavy_size(30, 6);
    for (const MachineRow& m : machines()) {
        for (int trial = 0; trial < trials; ++trial) {
            PathOptions options;
            if (trial % 2 == 1) {
                options.has_start = true;
                for (double& s : options.start) s = std::uniform_real_distribution<double>(-200, 200)(random);
            }
            if (trial % 5 == 4) options.solution = 1;
            const std::vector<Vec> path = smooth_path(m, random, 6, trial % 3 == 0);
            const Analysed a = analyse(m, path, options);
            ASSERT_EQ(a.rows.size(), path.size());
            const PathCost chosen = cost_of(m, positions_of(a.rows), options);
            const PathCost best = brute_force(m, path, options);
            EXPECT_NEAR(chosen.exceedance, best.exceedance, SAME_EXCEEDANCE) << m.name << " trial " << trial;
            EXPECT_LE(chosen.travel, best.travel + 1e-6) << m.name << " trial " << trial;
            EXPECT_NEAR(a.summary.total_travel, chosen.travel, 1e-6);
            EXPECT_EQ(a.summary.fits, chosen.exceedance == 0 && a.summary.flags[1].count == 0);
        }
    }
}

}  // namespace
