#include "machine_row.h"

#include "cp1251.h"

MachineRow machine_row(const Catalogue& catalogue, int number) {
    const MachineRecord& record = catalogue.rows[static_cast<std::size_t>(number)];
    MachineRow row;
    row.number = number;
    row.name = cp1251::to_utf8(record.name);
    row.model = machine_model(record);
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const MachineAxis& axis = record.axes[n];
        row.axes[n] = MachineRowAxis{axis.present, cp1251::to_utf8(axis.label), axis.min, axis.max};
    }
    return row;
}

std::vector<MachineRow> machine_rows(const Catalogue& catalogue) {
    std::vector<MachineRow> rows;
    rows.reserve(static_cast<std::size_t>(catalogue.size()));
    for (int n = 0; n < catalogue.size(); ++n) rows.push_back(machine_row(catalogue, n));
    return rows;
}
