// Machines, path builders and the cost of a path, for the path analysis tests.
#ifndef QIV_TESTS_PATH_SUPPORT_H
#define QIV_TESTS_PATH_SUPPORT_H

#include <cmath>
#include <string>
#include <vector>

#include "catalogue.h"
#include "kinematics.h"
#include "qiv/path.h"

// Travel range of one axis in degrees. When present is false the two limits carry no meaning.
struct Limits {
    bool present;
    double min;
    double max;
};

// Slots 0, 1 and 2 are A, B and C whatever the model, and an absent axis still gets its label.
// Nothing is validated here, so a test can build a reversed range such as 30..-120 or an unknown
// model number and see it refused later.
inline MachineRow make_machine(int model, Limits a, Limits b, Limits c, const char* name = "test") {
    MachineRow m;
    m.name = name;
    m.model = catalogue_model(model);
    const Limits all[PATH_AXES] = {a, b, c};
    const char* labels[PATH_AXES] = {"A", "B", "C"};
    for (int n = 0; n < PATH_AXES; ++n) m.axes[n] = {all[n].present, labels[n], all[n].min, all[n].max};
    return m;
}

inline constexpr Limits NONE{false, 0, 0};

// Machines shaped like the catalogue's, one per model.
inline MachineRow variaxis() { return make_machine(0, {true, -120, 30}, NONE, {true, -360, 360}, "Variaxis-630"); }
// Type 0 with A symmetric about 0, so that both solutions stay inside.
inline MachineRow ac_table() { return make_machine(0, {true, -110, 110}, NONE, {true, -360, 360}, "AC table"); }
inline MachineRow mag3ex() { return make_machine(7, {true, -110, 110}, NONE, {true, -360, 360}, "MAG3ex"); }
inline MachineRow dmu50() { return make_machine(1, NONE, {true, 0, 180}, {true, -360, 360}, "DMU-50ev"); }
inline MachineRow dmu125pb() { return make_machine(2, NONE, {true, 0, 180}, {true, -360, 360}, "DMU-125PB"); }
inline MachineRow vstar() { return make_machine(3, NONE, {true, -110, 110}, {true, -400, 400}, "V-STAR"); }
inline MachineRow fsqv() { return make_machine(4, {true, -180, 30}, {true, -90, 90}, NONE, "FSQV-80KR"); }
inline MachineRow pfp6k() { return make_machine(5, {true, -30, 30}, NONE, {true, -270, 270}, "PFP-6K"); }
inline MachineRow agp630() { return make_machine(6, NONE, {true, -360, 360}, NONE, "AGP630-800b"); }
inline MachineRow ipac() { return make_machine(8, {true, -180, 180}, NONE, NONE, "Ipac"); }

struct Vec {
    double i, j, k;
};

// The tool axis a model gives for angles in degrees.
inline Vec vector_of(int model, double a, double b, double c) {
    // A, B and C go into the first three slots and the rest stay 0. Building a path this way lets
    // a test name the angles it expects back: A -40, C 30 on type 0 is found again as solution 2.
    AngleSet angles{};
    angles.slot[0] = a;
    angles.slot[1] = b;
    angles.slot[2] = c;
    ToolAxis axis{0, 0, 0};
    solve_kinematics(model, TO_VECTOR, angles, axis);
    return {axis.i, axis.j, axis.k};
}

// What one run delivered: rows in the order the callback received them, and in most_pending the
// highest pending_rows() seen after an add.
struct Analysed {
    std::vector<PathRow> rows;
    PathSummary summary;
    long most_pending = 0;
};

// Runs a whole path through PathAnalysis, numbering the records from 1 so that line numbers in the
// summary match positions in the path. The callback writes into result by reference, so result is
// declared before the analysis and outlives it.
inline Analysed analyse(const MachineRow& machine, const std::vector<Vec>& path, const PathOptions& options = {}) {
    Analysed result;
    PathAnalysis analysis(machine, options, [&](const PathRow& row) { result.rows.push_back(row); });
    long line = 1;
    for (const Vec& v : path) {
        // std::to_string keeps six decimals, so 0.0000001 reads 0.000000 here. The text only
        // labels the row; the full values travel in record.vector.
        const std::string text = "GOTO/0,0,0," + std::to_string(v.i) + "," + std::to_string(v.j) + "," + std::to_string(v.k);
        PathRecord record;
        record.line = line++;
        record.vector[0] = v.i;
        record.vector[1] = v.j;
        record.vector[2] = v.k;
        record.text = text;
        analysis.add(record);
        if (analysis.pending_rows() > result.most_pending) result.most_pending = analysis.pending_rows();
    }
    // Must follow the last add: the summary covers the whole path, and the tests count the rows
    // only after this call.
    result.summary = analysis.finish();
    return result;
}

// Two sums in degrees, kept apart because exceedance is compared first and travel only decides
// between equals.
struct PathCost {
    double exceedance = 0;
    double travel = 0;
};

// Degrees outside the range, never negative; an angle exactly on a limit counts as inside. On
// -120..30, 40 gives 10 and -130 also gives 10.
inline double exceedance_of(const MachineRowAxis& axis, double angle) {
    if (angle < axis.min) return axis.min - angle;
    if (angle > axis.max) return angle - axis.max;
    return 0;
}

// The cost of a sequence of positions, as the analysis defines it.
inline PathCost cost_of(const MachineRow& machine, const std::vector<std::vector<double>>& positions,
                        const PathOptions& options = {}) {
    // Recomputed from the positions alone, so a path from the analysis and one chosen another way
    // can be compared. For A 10 then 40 on -120..30 with no start, exceedance is 10 and travel 30.
    PathCost cost;
    for (std::size_t r = 0; r < positions.size(); ++r) {
        for (int n = 0; n < PATH_AXES; ++n) {
            // An absent axis has limits 0..0 under NONE, so without this skip any non-zero value
            // in its slot would count as exceedance.
            if (!machine.axes[n].present) continue;
            cost.exceedance += exceedance_of(machine.axes[n], positions[r][n]);
            // The first row has no predecessor: it adds travel only when the options give a start.
            if (r > 0) cost.travel += std::fabs(positions[r][n] - positions[r - 1][n]);
            else if (options.has_start) cost.travel += std::fabs(positions[r][n] - options.start[n]);
        }
    }
    return cost;
}

// Turns analysed rows into the shape cost_of takes, with A, B and C at indices 0, 1 and 2.
inline std::vector<std::vector<double>> positions_of(const std::vector<PathRow>& rows) {
    std::vector<std::vector<double>> positions;
    for (const PathRow& row : rows) positions.push_back({row.angles[0], row.angles[1], row.angles[2]});
    return positions;
}

#endif
