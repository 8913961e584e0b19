// qivk machines: the catalogue as the dialog's LIST offers it, with what each row uses.
#include <cstdio>
#include <cstring>
#include <string>

#include "catalogue.h"
#include "cli.h"
#include "commands.h"
#include "cp1251.h"

namespace {

constexpr int COLUMN_COUNT = 6;
constexpr const char* headings[COLUMN_COUNT] = {"Row", "Name", "Type", "Field 1", "Field 2", "Field 3"};
constexpr bool right_aligned[COLUMN_COUNT] = {true, false, true, false, false, false};
constexpr const char* COLUMN_GAP = "  ";

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: qivk machines\n\n"
                 "Lists the 18 catalogue rows: row number (for 'qivk solve -m'), name, kinematic type\n"
                 "(99 spherical coordinates, -1 no kinematics) and, for each angle field the machine\n"
                 "uses, its label and travel limits in degrees.\n");
}

// Every character the catalogue can hold is one column wide, so code points are columns.
int display_width(const std::string& utf8) {
    int width = 0;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++width;
    return width;
}

std::string axis_cell(const MachineAxis& axis) {
    if (!axis.present) return "-";
    char cell[64];
    std::snprintf(cell, sizeof cell, "%s %g..%g", axis.label, axis.min, axis.max);
    return cell;
}

void fill_row(const MachineRecord& m, int index, std::string (&cells)[COLUMN_COUNT]) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", index);
    cells[0] = number;
    cells[1] = cp1251::to_utf8(m.name);
    std::snprintf(number, sizeof number, "%d", static_cast<int>(m.kinematic_type));
    cells[2] = number;
    for (int n = 0; n < AXIS_COUNT; ++n) cells[3 + n] = axis_cell(m.axes[n]);
}

void print_row(const std::string (&cells)[COLUMN_COUNT], const int (&widths)[COLUMN_COUNT]) {
    std::string line;
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        std::string padding(static_cast<std::size_t>(widths[c] - display_width(cells[c])), ' ');
        if (c > 0) line += COLUMN_GAP;
        if (right_aligned[c]) line += padding;
        line += cells[c];
        if (!right_aligned[c] && c + 1 < COLUMN_COUNT) line += padding;
    }
    std::printf("%s\n", line.c_str());
}

}  // namespace

int cmd_machines(int argc, char** argv) {
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "--help") == 0) {
            usage(stdout);
            return 0;
        }
    }
    if (argc > 1) {
        std::fprintf(stderr, "qivk machines: unexpected argument '%s' (try 'qivk machines --help')\n", argv[1]);
        return 2;
    }

    std::string table[MACHINE_COUNT + 1][COLUMN_COUNT];
    for (int c = 0; c < COLUMN_COUNT; ++c) table[0][c] = headings[c];
    for (int n = 0; n < MACHINE_COUNT; ++n) fill_row(machine_catalogue[n], n, table[n + 1]);

    int widths[COLUMN_COUNT] = {};
    for (const auto& row : table)
        for (int c = 0; c < COLUMN_COUNT; ++c)
            if (display_width(row[c]) > widths[c]) widths[c] = display_width(row[c]);
    for (const auto& row : table) print_row(row, widths);
    return finish_output("qivk machines");
}
