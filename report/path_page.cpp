/*
 * Builds the HTML page as one string, from top to bottom: the title with the verdict, the summary
 * and axes tables side by side, the picture, then the flagged rows. Each helper appends its
 * finished markup to the same string, so the order of the calls is the order on the page. Text
 * from the machine or the file is escaped on its way in, while fixed markup is appended as it
 * stands.
 */
#include "markup.h"
#include "qiv/path_report.h"

namespace {

// First lines named per flag in the summary table.
constexpr std::size_t FIRST_LINES = 5;

// The class names here are repeated as literals in the functions below, so rename them in both
// places. The rec class keeps the spaces of a record as they are in the file.
constexpr const char* STYLE =
    "body{font-family:sans-serif;margin:12px;color:#202020;background:#fff}"
    "h1{font-size:22px;margin:0 0 10px}h2{font-size:18px;margin:16px 0 6px}"
    ".fits{color:#2e7d32}.nofit{color:#d62728}"
    ".tables{display:flex;gap:24px;align-items:flex-start}"
    "table{border-collapse:collapse;font-size:14px}"
    "th,td{border:1px solid #c0c0c0;padding:2px 8px;text-align:left;vertical-align:top}"
    "th{background:#f0f0f0}td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "td.rec{font-family:monospace;white-space:pre}"
    "svg{width:100%;max-width:1400px;height:auto;display:block}"
    "@media print{body{margin:0}svg{max-width:100%}}";

// Only the content is escaped. cls goes into the tag as it is, so pass it literals only.
void cell(std::string& out, std::string_view content, const char* cls = nullptr) {
    out += cls != nullptr ? std::string("<td class=\"") + cls + "\">" : std::string("<td>");
    append_escaped(out, content);
    out += "</td>";
}

// Three decimals, for reading: 12.3456 shows as 12.346. The CSV carries eight.
std::string degrees(double x) {
    std::string s;
    append_fixed(s, x, 3);
    return s;
}

// Leaves the table row open: the caller adds the value cell and the closing tag.
void header_row(std::string& out, std::string_view name) {
    out += "<tr><th>";
    append_escaped(out, name);
    out += "</th>";
}

void summary_table(std::string& out, const PathSummary& summary) {
    const MachineRow& m = summary.machine;
    out += "<table class=\"summary\">\n";
    header_row(out, "Machine");
    cell(out, "row " + std::to_string(m.number) + ", " + m.name + ", model " + std::to_string(catalogue_type(m.model)));
    out += "</tr>\n";
    header_row(out, "File");
    cell(out, summary.file + (summary.nc ? " (NC program)" : " (CLSF)"));
    out += "</tr>\n";
    header_row(out, "Rows");
    cell(out, std::to_string(summary.rows), "n");
    out += "</tr>\n";
    header_row(out, "Verdict");
    // Written without cell(), which would escape the bold tags.
    out += std::string("<td class=\"") + (summary.fits ? "fits" : "nofit") + "\"><b>" + verdict_text(summary) + "</b></td></tr>\n";
    for (int bit = 0; bit < PATH_FLAG_KINDS; ++bit) {
        // Kinds that cannot occur in an NC program are left out, rather than shown as "none".
        if (!flag_applies(summary.nc, bit)) continue;
        const PathFlagCount& f = summary.flags[bit];
        header_row(out, PATH_FLAG_NAMES[bit]);
        std::string content = "none";
        if (f.count > 0) {
            std::vector<long> lines;
            for (const PathRow* r : first_rows_with(summary, bit, FIRST_LINES)) lines.push_back(r->line);
            // The first line is known even where the flagged rows kept are all of other kinds.
            if (lines.empty() || lines[0] != f.first_line) lines.insert(lines.begin(), f.first_line);
            content = std::to_string(f.count) + (f.count == 1 ? " row" : " rows") +
                      (lines.size() == 1 ? "; first line " : "; first lines ");
            for (std::size_t n = 0; n < lines.size(); ++n) content += (n == 0 ? "" : ", ") + std::to_string(lines[n]);
            if (f.count > static_cast<long>(lines.size())) content += ", \xE2\x80\xA6";
        }
        cell(out, content);
        out += "</tr>\n";
    }
    out += "</table>\n";
}

// Shows the range each present axis covered beside its limits. Every axis row has six cells, and
// the rows after them span the first five so that their figure lands in the travel column.
void axes_table(std::string& out, const PathSummary& summary) {
    out += "<table class=\"axes\">\n<tr><th>Axis</th><th>min</th><th>max</th><th>limits</th><th></th><th>travel</th></tr>\n";
    for (int axis = 0; axis < PATH_AXES; ++axis) {
        const MachineRowAxis& a = summary.machine.axes[axis];
        if (!a.present) continue;
        out += "<tr>";
        cell(out, a.label);
        // Without rows there is no smallest or largest angle, so a dash stands in for it.
        cell(out, summary.rows > 0 ? degrees(summary.axis_min[axis]) : "-", "n");
        cell(out, summary.rows > 0 ? degrees(summary.axis_max[axis]) : "-", "n");
        cell(out, degrees(a.min) + " .. " + degrees(a.max), "n");
        const bool inside = axis_inside(summary, axis);
        out += std::string("<td class=\"") + (inside ? "fits\">inside" : "nofit\">outside") + "</td>";
        cell(out, degrees(summary.axis_travel[axis]), "n");
        out += "</tr>\n";
    }
    out += "<tr><th colspan=\"5\">total travel</th>";
    cell(out, degrees(summary.total_travel), "n");
    out += "</tr>\n";
    // A line of 0 means that no largest step was recorded, so the row is left out.
    if (summary.largest_jump_line > 0) {
        out += "<tr><th colspan=\"5\">largest step, at line " + std::to_string(summary.largest_jump_line) + "</th>";
        cell(out, degrees(summary.largest_jump), "n");
        out += "</tr>\n";
    }
    out += "</table>\n";
}

void flagged_table(std::string& out, const PathSummary& summary) {
    const std::size_t listed = summary.first_flagged.size();
    // Fewer than 100 rows are headed as the whole set; from 100 on, the heading says that these
    // are only the first ones.
    out += listed < 100 ? "<h2>Flagged rows</h2>\n" : "<h2>The first " + std::to_string(listed) + " flagged rows</h2>\n";
    if (summary.first_flagged.empty()) {
        out += "<p>No row is flagged.</p>\n";
        return;
    }
    out += "<table class=\"rows\">\n<tr><th>line</th><th>flags</th><th>record</th>";
    // This loop and the one that writes the angles skip absent axes by the same test. They have to
    // agree, or the angles would stand under the wrong headings.
    for (const MachineRowAxis& a : summary.machine.axes) {
        if (!a.present) continue;
        out += "<th>";
        append_escaped(out, a.label);
        out += "</th>";
    }
    out += "</tr>\n";
    for (const PathRow& row : summary.first_flagged) {
        out += "<tr>";
        cell(out, std::to_string(row.line), "n");
        cell(out, path_flag_names(row.flags));
        // The record's own text, which may hold any characters; cell() escapes it.
        cell(out, row.text, "rec");
        for (int axis = 0; axis < PATH_AXES; ++axis)
            if (summary.machine.axes[axis].present) cell(out, degrees(row.angles[axis]), "n");
        out += "</tr>\n";
    }
    out += "</table>\n";
}

}  // namespace

std::string path_page(const PathSummary& summary, const PathSamples& samples) {
    // Ends in a dash because the verdict follows it: as plain text in the title element, and
    // inside a coloured span in the heading.
    const std::string title = summary.machine.name + " \xE2\x80\x94 " + summary.file + " \xE2\x80\x94 ";
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    append_escaped(out, title + verdict_text(summary));
    out += "</title>\n<style>";
    out += STYLE;
    out += "</style>\n</head>\n<body>\n<h1>";
    append_escaped(out, title);
    out += std::string("<span class=\"") + (summary.fits ? "fits" : "nofit") + "\">" + verdict_text(summary) + "</span></h1>\n";
    // A warning to the reader that the angles come from a choice made before the candidates had
    // met.
    if (summary.committed_early)
        out += "<p class=\"nofit\">The candidate paths stayed apart too long: the best path so far was committed early.</p>\n";
    out += "<div class=\"tables\">\n";
    summary_table(out, summary);
    axes_table(out, summary);
    out += "</div>\n<h2>The path</h2>\n";
    // Appended unescaped because it is markup already; false leaves out the XML declaration, which
    // has no place inside HTML.
    out += path_svg(summary, samples, false);
    flagged_table(out, summary);
    out += "</body>\n</html>\n";
    return out;
}
