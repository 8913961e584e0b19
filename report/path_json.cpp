/*
 * Builds the summary as a JSON object and returns it as text, which the Python module also parses
 * to make its dict. The ordered type keeps the keys in the order they are assigned here, so moving
 * an assignment changes the output.
 */
#include <nlohmann/json.hpp>

#include "qiv/path_report.h"

namespace {

using json = nlohmann::ordered_json;

// A line number, null where there is none.
json line_or_null(long line) { return line > 0 ? json(line) : json(nullptr); }

}  // namespace

std::string path_json(const PathSummary& summary) {
    json out;
    const MachineRow& machine = summary.machine;
    out["machine"] = {{"row", machine.number}, {"name", machine.name}, {"model", catalogue_type(machine.model)}};
    out["file"] = summary.file;
    out["rows"] = summary.rows;
    out["fits"] = summary.fits;
    json flags = json::object();
    for (int bit = 0; bit < PATH_FLAG_KINDS; ++bit) {
        const PathFlagCount& f = summary.flags[bit];
        // The first line counts only when the flag occurred; otherwise it is written as null.
        flags[PATH_FLAG_NAMES[bit]] = {{"count", f.count}, {"first_line", line_or_null(f.count > 0 ? f.first_line : 0)}};
    }
    out["flags"] = flags;
    out["largest_jump"] = {{"line", line_or_null(summary.largest_jump_line)}, {"degrees", summary.largest_jump}};
    json axes = json::object();
    static constexpr const char* KEYS[PATH_AXES] = {"a", "b", "c"};
    for (int axis = 0; axis < PATH_AXES; ++axis) {
        const MachineRowAxis& a = machine.axes[axis];
        // An axis the machine lacks has no key at all, so readers must not expect all three.
        if (!a.present) continue;
        axes[KEYS[axis]] = {{"label", a.label},
                            {"min", summary.axis_min[axis]},
                            {"max", summary.axis_max[axis]},
                            {"limits", {{"min", a.min}, {"max", a.max}}},
                            {"travel", summary.axis_travel[axis]}};
    }
    out["axes"] = axes;
    out["total_travel"] = summary.total_travel;
    out["committed_early"] = summary.committed_early;
    // The replace handler is needed because dump throws on invalid UTF-8 by default, and a file
    // name may hold any bytes.
    return out.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}
