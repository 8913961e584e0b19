/*
 * Writes the summary of a path as plain text, one fact a line. path_summary_text reads a finished
 * PathSummary from top to bottom: machine and file, the verdict, a line per flag that applies to
 * the kind of file, a line per present axis, and the total travel with the largest step. It
 * computes no results itself but formats those in the summary.
 */
#include "markup.h"
#include "qiv/path_report.h"

namespace {

// Further first lines named after the first one, per flag.
constexpr std::size_t MORE_LINES = 4;

void append_degrees(std::string& out, double x) { append_fixed(out, x, 3); }

}  // namespace

std::string path_summary_text(const PathSummary& summary) {
    const MachineRow& machine = summary.machine;
    std::string out = "Machine: " + std::to_string(machine.number) + " " + valid_utf8(machine.name) + " (model " +
                      std::to_string(catalogue_type(machine.model)) + ")\n";
    out += "File: " + valid_utf8(summary.file) + " (" + (summary.nc ? "NC program" : "CLSF") + ", " +
           std::to_string(summary.rows) + (summary.rows == 1 ? " row)\n" : " rows)\n");
    out += std::string("Verdict: ") + verdict_text(summary) + "\n";
    for (int bit = 0; bit < PATH_FLAG_KINDS; ++bit) {
        if (!flag_applies(summary.nc, bit)) continue;
        const PathFlagCount& f = summary.flags[bit];
        std::string name = PATH_FLAG_NAMES[bit];
        // Pads the values into one column: a name of 4 characters gets 8 blanks. Names must not
        // exceed 12 characters, because the subtraction is unsigned and would wrap to a huge
        // length.
        out += "  " + name + ":" + std::string(12 - name.size(), ' ');
        if (f.count == 0) {
            out += "none\n";
            continue;
        }
        out += std::to_string(f.count) + (f.count == 1 ? " row" : " rows") + ", first at line " +
               std::to_string(f.first_line);
        std::vector<const PathRow*> rows = first_rows_with(summary, bit, 1 + MORE_LINES);
        // The row's text is quoted only if the first row found is the one at first_line; otherwise
        // the line ends after the count and the line number.
        if (!rows.empty() && rows[0]->line == f.first_line) {
            out += ": " + valid_utf8(rows[0]->text);
            if (rows.size() > 1) {
                out += rows.size() == 2 ? " (then line" : " (then lines";
                for (std::size_t n = 1; n < rows.size(); ++n)
                    out += (n == 1 ? " " : ", ") + std::to_string(rows[n]->line);
                out += ")";
            }
        }
        out += "\n";
    }
    for (int axis = 0; axis < PATH_AXES; ++axis) {
        const MachineRowAxis& a = machine.axes[axis];
        if (!a.present) continue;
        out += "  " + valid_utf8(a.label) + ": ";
        // Without rows there is no lowest or highest angle to show, so a dash stands in; the
        // limits and the travel are still printed.
        if (summary.rows == 0) {
            out += "-";
        } else {
            append_degrees(out, summary.axis_min[axis]);
            out += " .. ";
            append_degrees(out, summary.axis_max[axis]);
        }
        out += axis_inside(summary, axis) ? ", inside the limits " : ", OUTSIDE the limits ";
        append_degrees(out, a.min);
        out += " .. ";
        append_degrees(out, a.max);
        out += ", travel ";
        append_degrees(out, summary.axis_travel[axis]);
        out += "\n";
    }
    out += "Total travel: ";
    append_degrees(out, summary.total_travel);
    out += " degrees";
    // A line of 0 means there is no largest step to name, and that part is left out.
    if (summary.largest_jump_line > 0) {
        out += "; largest step ";
        append_degrees(out, summary.largest_jump);
        out += " at line " + std::to_string(summary.largest_jump_line);
    }
    out += "\n";
    if (summary.committed_early)
        out += "Note: the candidate paths stayed apart too long; the best path so far was committed early.\n";
    return out;
}
