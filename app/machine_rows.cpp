#include "machine_rows.h"

#include "catalogue.h"
#include "cp1251.h"

namespace {

MachineAxis axis(std::int32_t used, const char* label, double min, double max) {
    return MachineAxis{used != 0, cp1251::to_utf8(label), min, max};
}

std::vector<MachineRow> read_catalogue() {
    std::vector<MachineRow> rows;
    for (int n = 0; n < MACHINE_COUNT; ++n) {
        const MachineRecord& m = machine_catalogue[n];
        rows.push_back(MachineRow{n, cp1251::to_utf8(m.name), static_cast<int>(m.kinematic_type),
                                  {axis(m.has_a, m.label_a, m.a_min, m.a_max), axis(m.has_b, m.label_b, m.b_min, m.b_max),
                                   axis(m.has_c, m.label_c, m.c_min, m.c_max)}});
    }
    return rows;
}

}  // namespace

const std::vector<MachineRow>& machine_rows() {
    static const std::vector<MachineRow> rows = read_catalogue();
    return rows;
}

bool is_spherical_type(int kinematic_type) { return kinematic_type == SPHERICAL_TYPE || kinematic_type < 0; }
