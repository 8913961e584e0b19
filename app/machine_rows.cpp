/*
 * Turns catalogue records into rows for display, converting names and axis labels from code page
 * 1251 to UTF-8 and carrying the limits over unchanged, and tells which kinematic types the
 * spherical transform handles.
 */
#include "machine_rows.h"

#include "catalogue.h"
#include "cp1251.h"

namespace {

ShownAxis shown(const MachineAxis& axis) {
    return ShownAxis{axis.present, cp1251::to_utf8(axis.label), axis.min, axis.max};
}

}  // namespace

std::vector<MachineRow> machine_rows(const Catalogue& catalogue) {
    std::vector<MachineRow> rows;
    for (int n = 0; n < catalogue.size(); ++n) {
        const MachineRecord& m = catalogue.rows[static_cast<std::size_t>(n)];
        rows.push_back(MachineRow{n, cp1251::to_utf8(m.name), static_cast<int>(m.kinematic_type),
                                  {shown(m.axes[0]), shown(m.axes[1]), shown(m.axes[2])}});
    }
    return rows;
}

bool is_spherical_type(int kinematic_type) { return kinematic_type == SPHERICAL_TYPE || kinematic_type < 0; }
