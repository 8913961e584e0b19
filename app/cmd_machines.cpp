// qivk machines: the catalogue as the dialog's LIST offers it, with what each row uses.
#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli.h"
#include "commands.h"
#include "machine_geometry.h"
#include "machine_row.h"
#include "machines_file.h"

namespace {

// Prints the machine catalogue as an aligned text table, as JSON or as a machines file. The
// command parses its arguments through the grammar, which also supplies the rows and the
// catalogue, and hands these to the chosen printer. The table is filled completely before its
// first line goes out, because column widths depend on all cells. Table and JSON both look
// geometry up by row number and add it only to rows that have some; the text drops absent or
// default values where the JSON keeps their keys.
constexpr int COLUMN_COUNT = 6;
constexpr const char* headings[COLUMN_COUNT] = {"Row", "Name", "Type", "Field 1", "Field 2", "Field 3"};
constexpr bool right_aligned[COLUMN_COUNT] = {true, false, true, false, false, false};
constexpr const char* COLUMN_GAP = "  ";

// Every character the catalogue can hold is one column wide, so code points are columns.
int display_width(const std::string& utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so only the first byte of a
    // character counts: the two bytes C3 A9 give width 1.
    int width = 0;
    for (char ch : utf8)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++width;
    return width;
}

// An unused field becomes "-". Otherwise the label is followed by the limits at %g's six
// significant digits, so label "A" with -120 and 30 gives "A -120..30".
std::string axis_cell(const MachineRowAxis& axis) {
    if (!axis.present) return "-";
    char limits[64];
    std::snprintf(limits, sizeof limits, " %g..%g", axis.min, axis.max);
    return axis.label + limits;
}

// Axes 0 to 2 land in cells 3 to 5, under "Field 1" to "Field 3"; the cell order must stay that of
// headings and right_aligned.
void fill_row(const MachineRow& m, std::array<std::string, COLUMN_COUNT>& cells) {
    cells[0] = std::to_string(m.number);
    cells[1] = m.name;
    cells[2] = std::to_string(catalogue_type(m.model));
    for (int n = 0; n < 3; ++n) cells[3 + n] = axis_cell(m.axes[n]);
}

// Geometry numbers as the file gives them: the shortest text that reads back to the same double.
std::string mm(double value) {
    // to_chars writes no terminating zero, so the string is built from the start and the returned
    // end. The shortest form of a double fits well within 64 characters, which is why the error
    // code is not examined.
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

constexpr char LINEAR_AXES[3] = {'X', 'Y', 'Z'};

// The row's geometry under its name: the axes' places, the tool, TCP and travel; then the
// program settings that differ from the defaults.
std::vector<std::string> geometry_lines(const MachineGeometry& g) {
    // Each part is one fact about the machine; they are joined with "; " into the first line. A
    // second line exists only when some program setting differs from its default.
    std::vector<std::string> parts;
    if (g.mounted) {
        std::string axes;
        for (int n = 0; n < g.axis_count; ++n) {
            const MountedAxis& a = g.axes[n];
            // Starting from a std::string makes the whole chain string concatenation; a bare
            // literal plus a char would be pointer arithmetic. The angle picks the letter, so it
            // must be 0, 1 or 2.
            axes += std::string(n > 0 ? ", " : "") + "ABC"[a.chain.angle] + " " + axis_mount_name(a.on) + " (" + mm(a.point.x) +
                    ", " + mm(a.point.y) + ", " + mm(a.point.z) + ")";
        }
        parts.push_back(axes);
    }
    // This tests whether a length was given, not its value, so a given length of 0 is still
    // printed.
    if (g.tool_length) parts.push_back("tool length " + mm(*g.tool_length));
    std::string tools;
    // The first entry brings the heading and later ones a comma: tool 1 at 100 and tool 2 at 80.5
    // give "tool lengths 1: 100, 2: 80.5".
    for (const ToolLength& t : g.tool_lengths) tools += (tools.empty() ? "tool lengths " : ", ") + std::to_string(t.tool) + ": " + mm(t.length);
    if (!tools.empty()) parts.push_back(tools);
    // One of the two texts is added in every case, so the first line is never empty.
    parts.push_back(g.tcp ? "TCP" : "no TCP");
    std::string travel;
    // Travel equal to a default LinearTravel counts as not given, and that axis is left out.
    for (int n = 0; n < 3; ++n)
        if (g.linear[n] != LinearTravel{})
            travel += std::string(travel.empty() ? "" : ", ") + LINEAR_AXES[n] + " " + mm(g.linear[n].min) + ".." + mm(g.linear[n].max);
    if (!travel.empty()) parts.push_back(travel);
    std::string line;
    for (const std::string& part : parts) line += (line.empty() ? "" : "; ") + part;
    std::vector<std::string> lines{line};

    const PostSettings& p = g.post;
    // A default-constructed object is the reference, so a changed default needs no change here.
    const PostSettings d;
    std::string post;
    const auto add = [&post](const std::string& setting) { post += (post.empty() ? "post: " : ", ") + setting; };
    if (p.program_start != d.program_start) add("program_start " + std::to_string(p.program_start.size()) + " lines");
    if (p.program_end != d.program_end) add("program_end " + std::to_string(p.program_end.size()) + " lines");
    if (p.tcp_on != d.tcp_on) add("tcp_on \"" + p.tcp_on + "\"");
    if (p.tcp_off != d.tcp_off) add("tcp_off \"" + p.tcp_off + "\"");
    if (p.line_numbers != d.line_numbers) add("line_numbers " + std::to_string(p.line_numbers));
    if (p.rotary_feed != d.rotary_feed) add("rotary_feed " + mm(p.rotary_feed));
    if (p.decimals_linear != d.decimals_linear) add("decimals_linear " + std::to_string(p.decimals_linear));
    if (p.decimals_rotary != d.decimals_rotary) add("decimals_rotary " + std::to_string(p.decimals_rotary));
    if (p.max_inverse_time != d.max_inverse_time) add("max_inverse_time " + mm(p.max_inverse_time));
    if (!post.empty()) lines.push_back(post);
    return lines;
}

// Unlike the text form, this lists axes that are not mounted and all program settings, and writes
// null for what is absent, so a reader finds the same keys for each geometry.
nlohmann::ordered_json geometry_json(const MachineGeometry& g) {
    using json = nlohmann::ordered_json;
    json axes = json::array();
    for (int n = 0; n < g.axis_count; ++n) {
        const MountedAxis& a = g.axes[n];
        const Vector3& u = a.chain.direction;
        // The letter is wrapped in a string because the library would store a bare char as a
        // number. "on" and "point" start as null and are overwritten only for a mounted machine.
        json axis = {{"axis", std::string(1, "ABC"[a.chain.angle])}, {"direction", {u.x, u.y, u.z}}, {"on", nullptr}, {"point", nullptr}};
        if (g.mounted) {
            axis["on"] = axis_mount_name(a.on);
            axis["point"] = {a.point.x, a.point.y, a.point.z};
        }
        axes.push_back(axis);
    }
    json tools = json::object();
    // Object keys must be strings; if a tool number occurs twice, the later length replaces the
    // earlier.
    for (const ToolLength& t : g.tool_lengths) tools[std::to_string(t.tool)] = t.length;
    json linear = json::object();
    for (int n = 0; n < 3; ++n)
        linear[std::string(1, LINEAR_AXES[n])] =
            g.linear[n] == LinearTravel{} ? json(nullptr) : json{g.linear[n].min, g.linear[n].max};
    const PostSettings& p = g.post;
    return {{"mounted", g.mounted},
            {"axes", axes},
            {"tool_length", g.tool_length ? json(*g.tool_length) : json(nullptr)},
            {"tool_lengths", tools},
            {"tcp", g.tcp},
            {"linear", linear},
            {"post",
             {{"program_start", p.program_start},
              {"program_end", p.program_end},
              {"tcp_on", p.tcp_on},
              {"tcp_off", p.tcp_off},
              {"line_numbers", p.line_numbers},
              {"rotary_feed", p.rotary_feed},
              {"decimals_linear", p.decimals_linear},
              {"decimals_rotary", p.decimals_rotary},
              {"max_inverse_time", p.max_inverse_time}}}};
}

// Each width must be at least the display width of its cell: a negative difference would turn into
// a huge padding length.
void print_row(const std::array<std::string, COLUMN_COUNT>& cells, const int (&widths)[COLUMN_COUNT]) {
    std::string line;
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        std::string padding(static_cast<std::size_t>(widths[c] - display_width(cells[c])), ' ');
        if (c > 0) line += COLUMN_GAP;
        if (right_aligned[c]) line += padding;
        line += cells[c];
        // The last column gets no padding when left-aligned, so lines do not end in spaces.
        if (!right_aligned[c] && c + 1 < COLUMN_COUNT) line += padding;
    }
    std::printf("%s\n", line.c_str());
}

void print_table(const std::vector<MachineRow>& rows, const Catalogue& catalogue) {
    // Entry 0 holds the headings, so they count towards the widths and rows[n] sits at table[n +
    // 1].
    std::vector<std::array<std::string, COLUMN_COUNT>> table(rows.size() + 1);
    for (int c = 0; c < COLUMN_COUNT; ++c) table[0][c] = headings[c];
    for (std::size_t n = 0; n < rows.size(); ++n) fill_row(rows[n], table[n + 1]);

    int widths[COLUMN_COUNT] = {};
    for (const auto& row : table)
        for (int c = 0; c < COLUMN_COUNT; ++c)
            if (display_width(row[c]) > widths[c]) widths[c] = display_width(row[c]);
    print_row(table[0], widths);
    // Geometry lines start under the Name column: a Row column 3 wide plus the gap of 2 gives 5
    // spaces.
    const std::string indent(static_cast<std::size_t>(widths[0]) + std::char_traits<char>::length(COLUMN_GAP), ' ');
    for (std::size_t n = 0; n < rows.size(); ++n) {
        print_row(table[n + 1], widths);
        if (const MachineGeometry* g = machine_geometry(catalogue, rows[n].number))
            for (const std::string& line : geometry_lines(*g)) std::printf("%s%s\n", indent.c_str(), line.c_str());
    }
}

void print_json(const std::vector<MachineRow>& machines, const Catalogue& catalogue) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const MachineRow& m : machines) {
        nlohmann::ordered_json axes = nlohmann::ordered_json::array();
        for (int n = 0; n < 3; ++n) {
            const MachineRowAxis& a = m.axes[n];
            // Unused axes are omitted, but the field name keeps the axis index: with axes 0 and 2
            // in use, the entries are REAL_0 and REAL_2.
            if (a.present) axes.push_back({{"field", "REAL_" + std::to_string(n)}, {"label", a.label}, {"min", a.min}, {"max", a.max}});
        }
        nlohmann::ordered_json row = {{"number", m.number}, {"name", m.name}, {"kinematic_type", catalogue_type(m.model)}, {"axes", axes}};
        if (const MachineGeometry* g = machine_geometry(catalogue, m.number)) row["geometry"] = geometry_json(*g);
        rows.push_back(row);
    }
    std::printf("%s\n", nlohmann::ordered_json{{"machines", rows}}.dump(2).c_str());
}

}  // namespace

int cmd_machines(int argc, char** argv) {
    Format format = Format::text;
    Grammar grammar("qivk machines", "[--format text|json|toml]",
                    "Lists the catalogue rows: row number (for -m), name, kinematic type (99 spherical\n"
                    "coordinates, -1 no kinematics) and, for each angle field the machine uses, its label\n"
                    "and travel limits in degrees; under a row with machine geometry, its axes' places\n"
                    "(head or table, a point on the line, mm), tool lengths, TCP, linear travel and the\n"
                    "program settings that differ from the defaults. --format toml prints the catalogue in use as a machines\n"
                    "file that reads back to the same catalogue: the way to start one's own.");
    grammar.format(format, true);
    if (int status = EXIT_USAGE; !grammar.parse(argc, argv, status)) return status;
    if (format == Format::json) print_json(grammar.rows(), grammar.catalogue());
    else if (format == Format::toml) std::fputs(machines_file_text(grammar.catalogue()).c_str(), stdout);
    else print_table(grammar.rows(), grammar.catalogue());
    return grammar.finish_output();
}
