// Paths for the writers' tests, made up here: rows as the analysis would deliver them, and their
// summary worked out the plain way.
#ifndef QIV_TESTS_REPORT_PATHS_H
#define QIV_TESTS_REPORT_PATHS_H

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "qiv/path_types.h"

namespace report_test {

struct TestPath {
    PathSummary summary;
    std::vector<PathRow> rows;
};

inline MachineRowAxis axis(const char* label, double min, double max) { return MachineRowAxis{true, label, min, max}; }

// A machine with an A and a C axis.
inline MachineRow machine_ac(int row, std::string name, int model, double a_min, double a_max) {
    MachineRow m;
    m.number = row;
    m.name = std::move(name);
    m.model = catalogue_model(model);
    m.axes[0] = axis("A", a_min, a_max);
    m.axes[2] = axis("C", -360, 360);
    return m;
}

// The summary of rows on machine, the way the analysis defines it.
inline PathSummary summarise(const MachineRow& machine, const std::vector<PathRow>& rows, std::string file, bool nc,
                             double max_step = 10.0) {
    PathSummary s;
    s.machine = machine;
    s.file = std::move(file);
    s.nc = nc;
    s.max_step = max_step;
    s.rows = static_cast<long>(rows.size());
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const PathRow& row = rows[n];
        for (int bit = 0; bit < PATH_FLAG_KINDS; ++bit) {
            if ((row.flags & (1u << bit)) == 0) continue;
            if (s.flags[bit].count++ == 0) s.flags[bit].first_line = row.line;
        }
        if ((row.flags & (PATH_LIMIT | PATH_ORIENTATION)) != 0) s.fits = false;
        if (row.flags != 0 && s.first_flagged.size() < 100) s.first_flagged.push_back(row);
        for (int a = 0; a < PATH_AXES; ++a) {
            if (!machine.axes[a].present) continue;
            const double angle = row.angles[a];
            s.axis_min[a] = n == 0 ? angle : std::min(s.axis_min[a], angle);
            s.axis_max[a] = n == 0 ? angle : std::max(s.axis_max[a], angle);
            if (n == 0) continue;
            const double step = std::fabs(angle - rows[n - 1].angles[a]);
            s.axis_travel[a] += step;
            s.total_travel += step;
            if (step > s.largest_jump) {
                s.largest_jump = step;
                s.largest_jump_line = row.line;
            }
        }
    }
    return s;
}

inline PathRow row(long line, double i, double j, double k, double a, double b, double c, int solution, unsigned flags,
                   std::string text) {
    PathRow r;
    r.line = line;
    r.vector[0] = i;
    r.vector[1] = j;
    r.vector[2] = k;
    r.angles[0] = a;
    r.angles[1] = b;
    r.angles[2] = c;
    r.solution = solution;
    r.flags = flags;
    r.text = std::move(text);
    return r;
}

// A table with A and C whose name needs escaping; the path starts at the pole, climbs, rewinds C,
// leaves A's travel once and cannot point the tool once.
inline TestPath small_clsf() {
    const MachineRow m = machine_ac(2, "Стол <A&C> \"5X\" 'tilt'", 1, -30, 110);
    std::vector<PathRow> rows;
    auto goto_text = [](long line) { return "GOTO/10.0000," + std::to_string(line) + ".0000,5.0000 $$ <pt & \"" + std::to_string(line) + "\">"; };
    const double a[] = {0, 0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 116, 108, 100, 92};
    const double c[] = {0, 0, 90, 120, 150, 180, 210, 240, 270, 300, 330, 350, 0, 20, 40, 60, 70, 80, 85, 88};
    for (int n = 0; n < 20; ++n) {
        unsigned flags = 0;
        if (n < 2) flags |= PATH_POLE;
        if (n == 2 || n == 12) flags |= PATH_JUMP;
        if (a[n] > 110) flags |= PATH_LIMIT;
        if (n == 18) flags |= PATH_ORIENTATION;
        const double rad = a[n] * 3.14159265358979323846 / 180;
        const long line = 3 + 2 * n;
        rows.push_back(row(line, std::sin(rad) * std::sin(c[n] / 57.29577951308232), -std::sin(rad) * std::cos(c[n] / 57.29577951308232),
                           std::cos(rad), a[n], 0, c[n], 1 + n % 2, flags, goto_text(line)));
    }
    return {summarise(m, rows, "parts/bracket <op 20> & co.cls", false), rows};
}

// An NC program on a machine with A and C: no solutions, and no flag but limit and jump.
inline TestPath small_nc() {
    const MachineRow m = machine_ac(0, "Variaxis 630", 0, -120, 30);
    std::vector<PathRow> rows = {
        row(1, 0, 0, 1, 0, 0, 0, 0, 0, "N10 G0 A0 C0"),
        row(2, 0, -0.5, 0.8660254, -30, 0, 0, 0, PATH_JUMP, "N20 A-30 (tilt to A-30)"),
        row(3, 0, -0.5, 0.8660254, -30, 0, 5, 0, 0, "N30 C5 ; then C5"),
        row(4, 0, -0.9, 0.4358899, -125, 0, 5, 0, PATH_LIMIT | PATH_JUMP, "N40 A-125"),
        row(5, 0, -0.5, 0.8660254, -30, 0, 5, 0, PATH_JUMP, "N50 A-30"),
    };
    return {summarise(m, rows, "op10.nc", true), rows};
}

// A long smooth path in A and C with flagged rows scattered over it, one row at a time, so that
// a million of them need no memory: a few rows past A's limit, pole rows at the start, a rewind of
// C half-way and a row that cannot be pointed at three quarters.
inline MachineRow long_machine() { return machine_ac(1, "MAG3ex", 7, -110, 110); }

inline PathRow long_row(long n, long count) {
    const double t = static_cast<double>(n) / static_cast<double>(count);
    double a = 100 * std::sin(t * 6.283185307179586 * 3);
    double c = -300 + 600.0 * static_cast<double>(n + 1) / static_cast<double>(count);
    unsigned flags = 0;
    if (n % (count / 7 + 1) == count / 14) {
        a = 125;
        flags |= PATH_LIMIT;
    }
    if (n >= count / 2) c -= 360;
    if (n == count / 2) flags |= PATH_JUMP;
    if (n < count / 50) flags |= PATH_POLE;
    if (n == count * 3 / 4) flags |= PATH_ORIENTATION;
    return row(n + 1, 0, 0, 1, a, 0, c, 1, flags, "GOTO/" + std::to_string(n));
}

inline TestPath long_path(long count) {
    std::vector<PathRow> rows;
    for (long n = 0; n < count; ++n) rows.push_back(long_row(n, count));
    PathSummary summary = summarise(long_machine(), rows, "long.cls", false);
    return {summary, rows};
}

}  // namespace report_test

#endif
