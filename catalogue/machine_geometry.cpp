#include "machine_geometry.h"

#include "catalogue.h"

const char* axis_mount_name(AxisMount on) { return on == AxisMount::head ? "head" : "table"; }

MachineGeometry chain_geometry(Model model) {
    const ModelChain& chain = model_chain(model);
    MachineGeometry geometry;
    geometry.axis_count = chain.axis_count;
    for (int n = 0; n < chain.axis_count; ++n) geometry.axes[n].chain = chain.axes[n];
    return geometry;
}

// Axis 1 to axis 2 runs from the part through the machine frame to the tool (table axis 1 nearest
// the part, head axis 2 nearest the tool), so a table axis never follows a head axis.
bool allowed_mounting(const MachineGeometry& geometry) {
    return geometry.axis_count < 2 || !(geometry.axes[0].on == AxisMount::head && geometry.axes[1].on == AxisMount::table);
}

std::optional<double> tool_length_of(const MachineGeometry& geometry, std::int32_t tool) {
    for (const ToolLength& t : geometry.tool_lengths)
        if (t.tool == tool) return t.length;
    return geometry.tool_length;
}

const MachineGeometry* machine_geometry(const Catalogue& catalogue, int row) {
    const auto found = catalogue.geometry.find(row);
    return found == catalogue.geometry.end() ? nullptr : &found->second;
}
