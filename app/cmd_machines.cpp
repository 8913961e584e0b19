// qivk machines: the catalogue as the dialog's LIST offers it, with what each row uses.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli.h"
#include "commands.h"
#include "machine_row.h"
#include "machines_file.h"

namespace {

constexpr int COLUMN_COUNT = 6;
constexpr const char* headings[COLUMN_COUNT] = {"Row", "Name", "Type", "Field 1", "Field 2", "Field 3"};
constexpr bool right_aligned[COLUMN_COUNT] = {true, false, true, false, false, false};
constexpr const char* COLUMN_GAP = "  ";

// Every character the catalogue can hold is one column wide, so code points are columns.
int display_width(const std::string& utf8) {
    int width = 0;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++width;
    return width;
}

std::string axis_cell(const MachineRowAxis& axis) {
    if (!axis.present) return "-";
    char limits[64];
    std::snprintf(limits, sizeof limits, " %g..%g", axis.min, axis.max);
    return axis.label + limits;
}

void fill_row(const MachineRow& m, std::array<std::string, COLUMN_COUNT>& cells) {
    cells[0] = std::to_string(m.number);
    cells[1] = m.name;
    cells[2] = std::to_string(catalogue_type(m.model));
    for (int n = 0; n < 3; ++n) cells[3 + n] = axis_cell(m.axes[n]);
}

void print_row(const std::array<std::string, COLUMN_COUNT>& cells, const int (&widths)[COLUMN_COUNT]) {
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

void print_table(const std::vector<MachineRow>& rows) {
    std::vector<std::array<std::string, COLUMN_COUNT>> table(rows.size() + 1);
    for (int c = 0; c < COLUMN_COUNT; ++c) table[0][c] = headings[c];
    for (std::size_t n = 0; n < rows.size(); ++n) fill_row(rows[n], table[n + 1]);

    int widths[COLUMN_COUNT] = {};
    for (const auto& row : table)
        for (int c = 0; c < COLUMN_COUNT; ++c)
            if (display_width(row[c]) > widths[c]) widths[c] = display_width(row[c]);
    for (const auto& row : table) print_row(row, widths);
}

void print_json(const std::vector<MachineRow>& machines) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const MachineRow& m : machines) {
        nlohmann::ordered_json axes = nlohmann::ordered_json::array();
        for (int n = 0; n < 3; ++n) {
            const MachineRowAxis& a = m.axes[n];
            if (a.present) axes.push_back({{"field", "REAL_" + std::to_string(n)}, {"label", a.label}, {"min", a.min}, {"max", a.max}});
        }
        rows.push_back({{"number", m.number}, {"name", m.name}, {"kinematic_type", catalogue_type(m.model)}, {"axes", axes}});
    }
    std::printf("%s\n", nlohmann::ordered_json{{"machines", rows}}.dump(2).c_str());
}

}  // namespace

int cmd_machines(int argc, char** argv) {
    Format format = Format::text;
    Grammar grammar("qivk machines", "[--format text|json|toml]",
                    "Lists the catalogue rows: row number (for -m), name, kinematic type (99 spherical\n"
                    "coordinates, -1 no kinematics) and, for each angle field the machine uses, its label\n"
                    "and travel limits in degrees. --format toml prints the catalogue in use as a machines\n"
                    "file that reads back to the same catalogue: the way to start one's own.");
    grammar.format(format, true);
    if (int status = EXIT_USAGE; !grammar.parse(argc, argv, status)) return status;
    if (format == Format::json) print_json(grammar.rows());
    else if (format == Format::toml) std::fputs(machines_file_text(grammar.catalogue()).c_str(), stdout);
    else print_table(grammar.rows());
    return grammar.finish_output();
}
