/*
 * Reads the geometry and post settings of a machine from its TOML table and writes them back as
 * TOML text. Reading fills a local MachineGeometry key by key; each checker returns false after
 * storing the position and text of the first problem, which stops the rest. The result is handed
 * over only when everything passed and at least one setting was given. Writing is split in two:
 * axis_mount_text gives the part inside an axis entry, machine_geometry_text the machine's own
 * keys. Both directions share the name tables, so the spelling of axes agrees.
 */
#include "geometry_file.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "toml_values.h"

namespace {

// Decides what is_geometry_key accepts. A key added here also needs a branch in
// GeometryReader::read, or it would be accepted and ignored.
constexpr const char* MACHINE_GEOMETRY_KEYS[] = {"tool_length", "tool_lengths", "tcp", "linear", "post"};
constexpr const char* AXIS_GEOMETRY_KEYS[] = {"on", "point"};
// Names accepted in the post table; each also has its own line in post() and in post_text().
constexpr const char* POST_KEYS[] = {"program_start", "program_end",     "tcp_on",          "tcp_off",         "line_numbers",
                                     "rotary_feed",   "decimals_linear", "decimals_rotary", "max_inverse_time"};
// Indexed by chain.angle, so the order A, B, C is fixed.
constexpr const char* ANGLE_NAMES[] = {"A", "B", "C"};
constexpr const char* LINEAR_NAMES[] = {"X", "Y", "Z"};
constexpr const char* COORDINATE_NAMES[] = {"x", "y", "z"};

// Nine digits give at most 999999999, which fits a signed 32-bit integer, so tool_number needs no
// overflow check.
constexpr int TOOL_DIGITS = 9;
constexpr int LARGEST_LINE_STEP = 1000;
constexpr int LARGEST_DECIMALS = 9;
constexpr std::string_view TOOL_NAME = "{tool}";

template <std::size_t N>
bool listed(const char* const (&names)[N], std::string_view name) {
    // A string_view comparison looks at the characters, not at the pointers.
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// "7", "07" and "007" name one tool.
bool tool_number(std::string_view key, std::int32_t& tool) {
    // An empty key is refused here, because the loop below would let it pass as tool 0.
    if (key.empty() || key.size() > static_cast<std::size_t>(TOOL_DIGITS)) return false;
    tool = 0;
    for (char ch : key) {
        if (ch < '0' || ch > '9') return false;
        // "07" goes 0, then 0 * 10 + 7 = 7. Leading zeros vanish, which is why tools() has to look
        // for duplicates itself.
        tool = tool * 10 + (ch - '0');
    }
    return true;
}

// One machine's geometry keys: the first problem found ends the reading.
struct GeometryReader {
    FileProblem& problem;

    // Returns false in every case, so that a check can end with "ok || fail(...)" or return it
    // directly.
    bool fail(const toml::source_region& where, std::string text) {
        problem = {where, std::move(text)};
        return false;
    }

    // An empty problem text means that value has been set. A failed check leaves the message in
    // problem, and callers only pass the false on.
    bool number(const toml::node& node, const std::string& what, std::string_view unit, double& value) {
        const std::string p = number_problem(node, unit, value);
        return p.empty() || fail(node.source(), what + " " + p);
    }

    bool length(const toml::node& node, const std::string& what, double& value) {
        if (!number(node, what, "mm", value)) return false;
        return value >= 0.0 || fail(node.source(), what + " must be 0 or more");
    }

    // Unlike length(), this refuses 0 as well.
    bool positive(const toml::node& node, const std::string& what, std::string_view unit, double& value) {
        if (!number(node, what, unit, value)) return false;
        return value > 0.0 || fail(node.source(), what + " must be above 0");
    }

    bool whole(const toml::node& node, const std::string& what, int lowest, int highest, int& value) {
        // A TOML float such as 2.0 is not an integer node and is refused. The range is checked on
        // the 64-bit value, so the later cast cannot cut anything off.
        const auto* i = node.as_integer();
        if (i == nullptr || i->get() < lowest || i->get() > highest)
            return fail(node.source(), what + " must be a whole number " + std::to_string(lowest) + ".." + std::to_string(highest));
        value = static_cast<int>(i->get());
        return true;
    }

    bool point(const toml::node& node, const std::string& what, Vector3& p) {
        const toml::array* a = node.as_array();
        if (a == nullptr || a->size() != 3) return fail(node.source(), what + " must be three numbers [x, y, z] in mm");
        double* xyz[3] = {&p.x, &p.y, &p.z};
        // Stops at the first bad coordinate and may leave the earlier ones set; read() then drops
        // the whole geometry.
        for (std::size_t n = 0; n < 3; ++n)
            if (!number(*a->get(n), what + " " + COORDINATE_NAMES[n], "mm", *xyz[n])) return false;
        return true;
    }

    bool mount(const toml::node& node, const std::string& what, AxisMount& on) {
        const auto* s = node.as_string();
        // The names come from axis_mount_name, as they do in the writer, so both spell them alike.
        // The message below lists them by hand and must follow a change.
        for (AxisMount m : {AxisMount::head, AxisMount::table})
            if (s != nullptr && s->get() == axis_mount_name(m)) {
                on = m;
                return true;
            }
        return fail(node.source(), what + " must be one of \"head\", \"table\"");
    }

    // A program's line: no line end or other control character (a tab is a blank), and braces
    // only where a name stands for something.
    bool text_line(const toml::node& node, const std::string& what, bool takes_tool, std::string& out) {
        const auto* s = node.as_string();
        if (s == nullptr) return fail(node.source(), what + " must be a text");
        const std::string& text = s->get();
        for (char ch : text) {
            // Where char is signed, the bytes of a non-ASCII letter are negative and would pass
            // for control characters without this cast.
            const unsigned char c = static_cast<unsigned char>(ch);
            if ((c < 0x20 && ch != '\t') || c == 0x7F)
                return fail(node.source(), what + " must be one line without control characters");
        }
        // Each brace must begin a complete {tool}, which is then skipped as a whole. In "T{tool}
        // M6" the brace is at 1 and the search goes on at 7, so the closing brace is not met by
        // itself. A lone '}' is refused.
        for (std::size_t pos = text.find_first_of("{}"); pos != std::string::npos; pos = text.find_first_of("{}", pos)) {
            if (!takes_tool || std::string_view(text).substr(pos, TOOL_NAME.size()) != TOOL_NAME)
                return fail(node.source(), what + (takes_tool ? " takes only {tool} in braces" : " takes nothing in braces"));
            pos += TOOL_NAME.size();
        }
        out = text;
        return true;
    }

    bool lines(const toml::node& node, const std::string& what, std::vector<std::string>& out) {
        const toml::array* a = node.as_array();
        if (a == nullptr) return fail(node.source(), what + " must be a list of lines [\"...\", ...]");
        out.clear();
        for (const toml::node& line : *a) {
            std::string text;
            // Program start and end lines take no {tool}; that name is allowed in tcp_on and
            // tcp_off.
            if (!text_line(line, "a line of " + what, false, text)) return false;
            out.push_back(std::move(text));
        }
        return true;
    }

    // `on` and `point` of every axis of the chain, or of none.
    bool mounts(const toml::table& machine, Model model, MachineGeometry& g) {
        // The pointers are used unchecked here and below: the caller must have made sure that axes
        // is a table and holds a table for each angle of the model's chain.
        const toml::table& axes = *machine.get("axes")->as_table();
        const toml::node* bare = nullptr;  // the first axis without either
        std::string bare_key;
        int mounted = 0;
        for (int n = 0; n < g.axis_count; ++n) {
            MountedAxis& axis = g.axes[n];
            const std::string key = std::string("axes.") + ANGLE_NAMES[axis.chain.angle];
            const toml::node& node = *axes.get(ANGLE_NAMES[axis.chain.angle]);
            const toml::node* on = node.as_table()->get("on");
            const toml::node* at = node.as_table()->get("point");
            if (on == nullptr && at == nullptr) {
                // The complaint about a bare axis waits until the loop ends, since having none
                // mounted at all is allowed.
                if (bare == nullptr) {
                    bare = &node;
                    bare_key = key;
                }
                continue;
            }
            if (on == nullptr) return fail(node.source(), key + " has a point but no on");
            if (at == nullptr) return fail(node.source(), key + " has on but no point");
            if (!mount(*on, key + ".on", axis.on) || !point(*at, key + ".point", axis.point)) return false;
            ++mounted;
        }
        // No axis has a place, which is valid: the geometry stays unmounted.
        if (mounted == 0) return true;
        if (bare != nullptr)
            return fail(bare->source(), bare_key + " has no on and point; give them for every axis of model " +
                                            std::to_string(solver_type(model)) + " or for none");
        // Asked only once every axis has its mount, as the rule is about the combination. Head for
        // the first axis with table for the second is what the message describes.
        if (!allowed_mounting(g)) {
            const std::string first = ANGLE_NAMES[g.axes[0].chain.angle];
            const std::string second = ANGLE_NAMES[g.axes[1].chain.angle];
            const toml::node& on = *axes.get(second)->as_table()->get("on");
            return fail(on.source(), second + " on the table with " + first + " on the head is not a machine of model " +
                                         std::to_string(solver_type(model)) + " (allowed: both on the head, both on the table, or " +
                                         first + " on the table and " + second + " on the head)");
        }
        // Set last, so mounted is true only for a complete and allowed set of places.
        g.mounted = true;
        return true;
    }

    bool tools(const toml::node& node, MachineGeometry& g) {
        const toml::table* t = node.as_table();
        if (t == nullptr) return fail(node.source(), "tool_lengths must be a table { \"TOOL\" = LENGTH, ... }");
        // Runs parallel to g.tool_lengths, so that a duplicate can be reported in both spellings,
        // such as '7' and '07'. TOML sees these as two different keys.
        std::vector<std::string_view> keys;  // by tool, as given
        for (auto&& [k, v] : *t) {
            ToolLength entry{};
            if (!tool_number(k.str(), entry.tool))
                return fail(k.source(), "tool_lengths: '" + std::string(k.str()) + "' is not a tool number (0 to " +
                                            std::string(static_cast<std::size_t>(TOOL_DIGITS), '9') + ")");
            for (std::size_t n = 0; n < g.tool_lengths.size(); ++n)
                if (g.tool_lengths[n].tool == entry.tool)
                    return fail(k.source(), "tool_lengths: tool " + std::to_string(entry.tool) + " is given twice ('" +
                                                std::string(keys[n]) + "' and '" + std::string(k.str()) + "')");
            if (!length(v, "tool_lengths." + std::string(k.str()), entry.length)) return false;
            g.tool_lengths.push_back(entry);
            keys.push_back(k.str());
        }
        // Sorting has to wait until all entries are in, because it would break the match between
        // keys and lengths by index.
        std::sort(g.tool_lengths.begin(), g.tool_lengths.end(),
                  [](const ToolLength& a, const ToolLength& b) { return a.tool < b.tool; });
        return true;
    }

    bool travel(const toml::node& node, MachineGeometry& g) {
        const toml::table* t = node.as_table();
        if (t == nullptr) return fail(node.source(), "linear must be a table { X = [min, max], Y = ..., Z = ... }");
        for (auto&& [k, v] : *t) {
            int n = 0;
            while (n < 3 && k.str() != LINEAR_NAMES[n]) ++n;
            // n reaches 3 when no name matched; otherwise it is the index of X, Y or Z in
            // g.linear. Axes not named keep the range they had.
            if (n == 3) return fail(k.source(), "unknown key '" + std::string(k.str()) + "' in linear (its keys: X, Y, Z)");
            const std::string what = std::string("linear.") + LINEAR_NAMES[n];
            const toml::array* a = v.as_array();
            if (a == nullptr || a->size() != 2) return fail(v.source(), what + " must be [min, max] in mm");
            LinearTravel& range = g.linear[n];
            if (!number(*a->get(0), what + " min", "mm", range.min) || !number(*a->get(1), what + " max", "mm", range.max))
                return false;
            // Equal limits are accepted; only reversed ones are an error.
            if (range.min > range.max) return fail(v.source(), what + ": min is above max");
        }
        return true;
    }

    bool post(const toml::node& node, PostSettings& p) {
        const toml::table* t = node.as_table();
        if (t == nullptr) return fail(node.source(), "post must be a table ([machine.post])");
        // Unknown keys are looked for first, so a misspelled key is reported before a bad value
        // elsewhere in the table.
        for (auto&& [k, v] : *t)
            if (!listed(POST_KEYS, k.str())) return fail(k.source(), "unknown key '" + std::string(k.str()) + "' in post");
        const toml::node* v = nullptr;
        // In each row an absent key makes the first half true and leaves the default in place; a
        // present one must pass its checker. The && chain ends at the first failure.
        return (!(v = t->get("program_start")) || lines(*v, "post.program_start", p.program_start)) &&
               (!(v = t->get("program_end")) || lines(*v, "post.program_end", p.program_end)) &&
               (!(v = t->get("tcp_on")) || text_line(*v, "post.tcp_on", true, p.tcp_on)) &&
               (!(v = t->get("tcp_off")) || text_line(*v, "post.tcp_off", true, p.tcp_off)) &&
               (!(v = t->get("line_numbers")) || whole(*v, "post.line_numbers", 0, LARGEST_LINE_STEP, p.line_numbers)) &&
               (!(v = t->get("rotary_feed")) || positive(*v, "post.rotary_feed", "deg/min", p.rotary_feed)) &&
               (!(v = t->get("decimals_linear")) || whole(*v, "post.decimals_linear", 0, LARGEST_DECIMALS, p.decimals_linear)) &&
               (!(v = t->get("decimals_rotary")) || whole(*v, "post.decimals_rotary", 0, LARGEST_DECIMALS, p.decimals_rotary)) &&
               (!(v = t->get("max_inverse_time")) || positive(*v, "post.max_inverse_time", "per minute", p.max_inverse_time));
    }

    bool read(const toml::table& machine, Model model, std::optional<MachineGeometry>& out) {
        MachineGeometry g = chain_geometry(model);
        if (!mounts(machine, model, g)) return false;
        // Tells a machine with some geometry from one with none, which must leave out empty.
        bool given = g.mounted;
        if (const toml::node* v = machine.get("tool_length")) {
            // Goes through a plain double because tool_length is optional and stays unset when the
            // key is absent.
            double length_mm = 0.0;
            if (!length(*v, "tool_length", length_mm)) return false;
            g.tool_length = length_mm;
            given = true;
        }
        if (const toml::node* v = machine.get("tool_lengths")) {
            if (!tools(*v, g)) return false;
            given = true;
        }
        if (const toml::node* v = machine.get("linear")) {
            if (!travel(*v, g)) return false;
            given = true;
        }
        if (const toml::node* v = machine.get("post")) {
            if (!post(*v, g.post)) return false;
            given = true;
        }
        // A machine whose axes' places are given is taken to lack TCP unless it says otherwise:
        // without TCP the program holds machine positions, which run on either controller.
        g.tcp = !g.mounted;
        // Read after the axes, because both the default and the check below depend on mounted. An
        // explicit tcp = true is valid either way and counts as given geometry even when it stands
        // alone.
        if (const toml::node* v = machine.get("tcp")) {
            const auto* b = v->as_boolean();
            if (b == nullptr) return fail(v->source(), "tcp must be true or false");
            g.tcp = b->get();
            if (!g.tcp && !g.mounted)
                return fail(v->source(), "tcp = false needs on and point for every axis: without TCP the program holds "
                                         "machine positions");
            given = true;
        }
        // Reached only without a problem, so a failed reading never hands over a half-filled
        // geometry.
        if (given) out = std::move(g);
        return true;
    }
};

std::string point_text(const Vector3& p) {
    return "[" + toml_number(p.x) + ", " + toml_number(p.y) + ", " + toml_number(p.z) + "]";
}

std::string lines_text(const std::vector<std::string>& lines) {
    std::string out = "[";
    for (std::size_t n = 0; n < lines.size(); ++n) out += (n > 0 ? ", " : "") + toml_quoted(lines[n]);
    return out + "]";
}

// The settings that differ from the defaults, as a [machine.post] table.
std::string post_text(const PostSettings& p) {
    // Compared with a default-constructed object instead of repeated numbers, so a changed default
    // is followed here by itself. Settings left out take their defaults again when read.
    const PostSettings defaults;
    if (p == defaults) return {};
    std::string out = "\n[machine.post]\n";
    if (p.program_start != defaults.program_start) out += "program_start = " + lines_text(p.program_start) + "\n";
    if (p.program_end != defaults.program_end) out += "program_end = " + lines_text(p.program_end) + "\n";
    if (p.tcp_on != defaults.tcp_on) out += "tcp_on = " + toml_quoted(p.tcp_on) + "\n";
    if (p.tcp_off != defaults.tcp_off) out += "tcp_off = " + toml_quoted(p.tcp_off) + "\n";
    if (p.line_numbers != defaults.line_numbers) out += "line_numbers = " + std::to_string(p.line_numbers) + "\n";
    if (p.rotary_feed != defaults.rotary_feed) out += "rotary_feed = " + toml_number(p.rotary_feed) + "\n";
    if (p.decimals_linear != defaults.decimals_linear) out += "decimals_linear = " + std::to_string(p.decimals_linear) + "\n";
    if (p.decimals_rotary != defaults.decimals_rotary) out += "decimals_rotary = " + std::to_string(p.decimals_rotary) + "\n";
    if (p.max_inverse_time != defaults.max_inverse_time) out += "max_inverse_time = " + toml_number(p.max_inverse_time) + "\n";
    return out;
}

}  // namespace

bool is_geometry_key(std::string_view key) { return listed(MACHINE_GEOMETRY_KEYS, key); }
bool is_geometry_axis_key(std::string_view key) { return listed(AXIS_GEOMETRY_KEYS, key); }

bool read_machine_geometry(const toml::table& machine, Model model, std::optional<MachineGeometry>& geometry,
                           FileProblem& problem) {
    GeometryReader reader{problem};
    // Clears an earlier result, so after a failure or without geometry keys the caller finds it
    // empty.
    geometry.reset();
    return reader.read(machine, model, geometry);
}

// Starts with a comma because it continues an axis entry already begun. Empty when the axes have
// no places or the model's chain does not turn this angle.
std::string axis_mount_text(const MachineGeometry& geometry, int angle) {
    if (!geometry.mounted) return {};
    for (int n = 0; n < geometry.axis_count; ++n) {
        const MountedAxis& axis = geometry.axes[n];
        if (axis.chain.angle == angle)
            return std::string(", on = \"") + axis_mount_name(axis.on) + "\", point = " + point_text(axis.point);
    }
    return {};
}

std::string machine_geometry_text(const MachineGeometry& geometry) {
    std::string out;
    if (geometry.tool_length) out += "tool_length = " + toml_number(*geometry.tool_length) + "\n";
    if (!geometry.tool_lengths.empty()) {
        out += "tool_lengths = {";
        // Tool numbers are written without leading zeros, so a key read as "07" comes back as "7".
        for (std::size_t n = 0; n < geometry.tool_lengths.size(); ++n)
            out += std::string(n > 0 ? ", " : " ") + "\"" + std::to_string(geometry.tool_lengths[n].tool) +
                   "\" = " + toml_number(geometry.tool_lengths[n].length);
        out += " }\n";
    }
    // Written even when it equals the default: that default depends on the mounting, and the line
    // alone is enough for the geometry to be read back as given.
    out += std::string("tcp = ") + (geometry.tcp ? "true" : "false") + "\n";
    std::string travel;
    for (int n = 0; n < 3; ++n) {
        const LinearTravel& range = geometry.linear[n];
        // A range still at its default was not set and is left out. The separator thus depends on
        // whether travel already has text, not on n.
        if (range == LinearTravel{}) continue;
        travel += std::string(travel.empty() ? "" : ", ") + LINEAR_NAMES[n] + " = [" + toml_number(range.min) + ", " +
                  toml_number(range.max) + "]";
    }
    if (!travel.empty()) out += "linear = { " + travel + " }\n";
    // The post settings must come last, since their [machine.post] header would claim any key
    // written after it.
    return out + post_text(geometry.post);
}
