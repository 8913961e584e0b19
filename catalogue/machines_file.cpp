/*
 * Reads a TOML text of machines into a catalogue and writes a catalogue back as such a text. On
 * reading, Reader::file parses the whole text, and for each [[machine]] table fills a record, then
 * its geometry, checks the name against the earlier ones and places the row. Checks return false
 * through Reader::fail, which keeps the one message, and the caller's catalogue is assigned only
 * after the last table has passed. On writing, each row becomes a table, a commented table or a
 * one-line note. Both directions share the word tables and axis letters below, so a new key or
 * word has to be handled on both sides.
 */
#include "machines_file.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <toml++/toml.h>

#include "cp1251.h"
#include "geometry_file.h"
#include "toml_values.h"

namespace {

// Indexed like MachineRecord::axes; the single letter also serves as an axis's label until the
// file gives one.
constexpr const char* AXIS_KEYS[AXIS_COUNT] = {"A", "B", "C"};

// The axes each solver model turns: A, B, C.
constexpr bool model_axes[SOLVER_MODEL_COUNT][AXIS_COUNT] = {
    {true, false, true},  {false, true, true}, {false, true, true},  {false, true, true}, {true, true, false},
    {true, false, true},  {false, true, false}, {true, false, true}, {true, false, false},
};

// Pairs a word of the file with its enum value. Reader::word searches by name and name_of by
// value, so one table serves both reading and writing.
template <typename Value>
struct Named {
    const char* name;
    Value value;
};

// "none" stands first in each of these tables because name_of falls back to the first entry.
constexpr Named<CTurn> c_turns[] = {{"none", CTurn::none}, {"typed", CTurn::typed}, {"solved", CTurn::solved}};
constexpr Named<VectorComponent> components[] = {
    {"none", VectorComponent::none}, {"i", VectorComponent::i}, {"j", VectorComponent::j}, {"k", VectorComponent::k}};
// "unreserved" stays a built-in meaning for rows past the catalogue: a machine of one's own
// that computes nothing would only ever show a message box.
constexpr Named<RowReport> reports[] = {
    {"none", RowReport::none}, {"extra_solutions", RowReport::extra_solutions}, {"one_to_one", RowReport::one_to_one}};

// Keys accepted in a [[machine]] table besides those is_geometry_key knows. A key that is read in
// Reader::machine but not listed here is refused as unknown.
constexpr const char* machine_keys[] = {"name",  "model",        "axes",   "c_turn", "raise_zero_k", "mirror_negative_k",
                                        "must_be_zero", "report"};
constexpr const char* axis_keys[] = {"min", "max", "label", "wrap_period"};

template <typename Value, std::size_t N>
const char* name_of(const Named<Value> (&table)[N], Value value) {
    for (const Named<Value>& n : table)
        if (n.value == value) return n.name;
    return table[0].name;
}

template <std::size_t N>
bool listed(const char* const (&names)[N], std::string_view name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// The axes of a model as words for a message: model 0 gives "A and C", model 6 just "B". The model
// indexes the table unchecked, so it has to be in range already.
std::string axes_text(int model) {
    std::string text;
    for (int n = 0; n < AXIS_COUNT; ++n) {
        if (!model_axes[model][n]) continue;
        if (!text.empty()) text += " and ";
        text += AXIS_KEYS[n];
    }
    return text;
}

// One file's reading: the first problem found ends it.
struct Reader {
    // A view, so the caller's text has to outlive the reader.
    std::string_view file_name;
    std::string error;

    // Returns false in every case, so a check can record its problem and leave in one statement.
    // The result reads like "my.toml:4:8: name is empty".
    bool fail(const toml::source_region& where, const std::string& problem) {
        error = std::string(file_name) + ":" + std::to_string(where.begin.line) + ":" +
                std::to_string(where.begin.column) + ": " + problem;
        return false;
    }

    // On failure value may already hold the refused number; that does no harm here because the
    // caller gives up the whole row.
    bool number(const toml::node& node, const std::string& what, double& value) {
        const std::string problem = number_problem(node, "degrees", value);
        return problem.empty() || fail(node.source(), what + " " + problem);
    }

    // Only a TOML boolean will do: 1 or "true" in quotes is refused.
    bool flag(const toml::node& node, const std::string& what, bool& value) {
        const auto* b = node.as_boolean();
        if (b == nullptr) return fail(node.source(), what + " must be true or false");
        value = b->get();
        return true;
    }

    // Finds the text in the table by exact, case-sensitive comparison. A value that is no string
    // and a string that is not listed end in the same message, which quotes all the choices:
    // "none", "typed", "solved" for c_turn.
    template <typename Value, std::size_t N>
    bool word(const toml::node& node, const char* what, const Named<Value> (&table)[N], Value& value) {
        std::string choices;
        for (const Named<Value>& n : table) choices += std::string(choices.empty() ? "" : ", ") + "\"" + n.name + "\"";
        const auto* s = node.as_string();
        if (s != nullptr)
            for (const Named<Value>& n : table)
                if (s->get() == n.name) {
                    value = n.value;
                    return true;
                }
        return fail(node.source(), std::string(what) + " must be one of " + choices);
    }

    // Trims the name, checks it and stores it in Windows-1251. All-digit names are refused because
    // the command line reads digits as a row number. row.name is written only once every check has
    // passed.
    bool name(const toml::node& node, MachineRecord& row) {
        const auto* s = node.as_string();
        if (s == nullptr) return fail(node.source(), "name must be a text");
        const std::string_view utf8 = trimmed_machine_name(s->get());
        if (utf8.empty()) return fail(node.source(), "name is empty");
        if (utf8.find_first_not_of("0123456789") == std::string_view::npos)
            return fail(node.source(), "name \"" + std::string(utf8) + "\" is all digits: -m would take it for row " +
                                           std::string(utf8));
        std::string encoded;
        // The loop has no step of its own: decode_utf8 moves pos past the character it reads.
        for (std::size_t pos = 0; pos < utf8.size();) {
            const long cp = cp1251::decode_utf8(utf8.data(), utf8.size(), pos);
            // Control characters, and the negative value decode_utf8 gives for bytes it cannot
            // decode, become -1 without reaching encode. A tab is thus reported as U+0009, and
            // undecodable bytes as the replacement character U+FFFD.
            const int byte = cp < 0x20 ? -1 : cp1251::encode(static_cast<char32_t>(cp));
            if (byte < 0 || cp == 0x7F) {
                char code[24];  // "U+" and the hexadecimal digits of any long
                std::snprintf(code, sizeof code, "U+%04lX", cp < 0 ? 0xFFFDL : cp);
                return fail(node.source(), std::string("name has a character Windows-1251 cannot show (") + code + ")");
            }
            encoded += static_cast<char>(byte);
        }
        // The limit counts encoded bytes, not UTF-8 ones: a Cyrillic letter takes two bytes in the
        // file but one here. A length equal to the buffer size is refused too, as the terminating
        // zero needs the last byte.
        if (encoded.size() >= static_cast<std::size_t>(MACHINE_NAME_SIZE))
            return fail(node.source(), "name is " + std::to_string(encoded.size()) + " bytes in Windows-1251; at most " +
                                           std::to_string(MACHINE_NAME_SIZE - 1) + " fit");
        std::memcpy(row.name, encoded.c_str(), encoded.size() + 1);
        return true;
    }

    bool label(const toml::node& node, MachineAxis& axis) {
        const auto* s = node.as_string();
        if (s == nullptr) return fail(node.source(), "label must be a text");
        const std::string& text = s->get();
        if (text.empty() || text.size() >= static_cast<std::size_t>(AXIS_LABEL_SIZE))
            return fail(node.source(), "label must be 1 to " + std::to_string(AXIS_LABEL_SIZE - 1) + " characters");
        // Bytes of non-ASCII characters fail whichever sign char has: as signed they are negative
        // and so below the blank, as unsigned they are above '~'.
        for (char ch : text)
            if (ch <= ' ' || ch > '~') return fail(node.source(), "label must be printable ASCII without blanks");
        std::memcpy(axis.label, text.c_str(), text.size() + 1);
        return true;
    }

    // Reads one axis table into row.axes[n], and its wrap period into row.rules. Both limits are
    // required; label and wrap_period may be left out and then keep what the row started with.
    bool axis(const toml::node& node, int n, MachineRecord& row) {
        const toml::table* t = node.as_table();
        const std::string key = std::string("axes.") + AXIS_KEYS[n];
        if (t == nullptr) return fail(node.source(), key + " must be a table { min = ..., max = ... }");
        // A misspelt key is an error instead of being silently ignored. Geometry keys are let
        // through here but not read; read_machine_geometry takes them from the same table later.
        for (auto&& [k, v] : *t)
            if (!listed(axis_keys, k.str()) && !is_geometry_axis_key(k.str()))
                return fail(k.source(), "unknown key '" + std::string(k.str()) + "' in " + key);
        MachineAxis& axis = row.axes[n];
        // Reader::axes finds missing axes by this flag, and c_turn is checked against it.
        axis.present = true;
        for (const char* bound : {"min", "max"}) {
            const toml::node* v = t->get(bound);
            if (v == nullptr) return fail(node.source(), key + " has no " + bound);
            // The second letter tells the two apart: 'i' in "min", 'a' in "max".
            if (!number(*v, key + "." + bound, bound[1] == 'i' ? axis.min : axis.max)) return false;
        }
        // Equal limits are accepted, so an axis may be held at one angle.
        if (axis.min > axis.max) return fail(node.source(), key + ": min is above max");
        if (const toml::node* v = t->get("label"); v != nullptr && !label(*v, axis)) return false;
        if (const toml::node* v = t->get("wrap_period")) {
            double& period = row.rules.wrap_period[n];
            if (!number(*v, key + ".wrap_period", period)) return false;
            if (period < 0.0) return fail(v->source(), key + ".wrap_period must be 0 or more");
        }
        return true;
    }

    // Needs row.kinematic_type already set and in range, since the model decides which axes are
    // allowed. The set has to match exactly: an axis the model does not turn is refused, and so is
    // the lack of one it does.
    bool axes(const toml::node& node, const toml::table& machine, MachineRecord& row) {
        const int model = row.kinematic_type;
        const toml::table* t = node.as_table();
        if (t == nullptr) return fail(node.source(), "axes must be a table of axes");
        for (auto&& [k, v] : *t) {
            int n = 0;
            while (n < AXIS_COUNT && k.str() != AXIS_KEYS[n]) ++n;
            // A key that is no axis letter leaves n at AXIS_COUNT. That is tested first, because n
            // would otherwise index past the end of the model's row.
            if (n == AXIS_COUNT || !model_axes[model][n])
                return fail(k.source(), "axis '" + std::string(k.str()) + "' is not an axis of model " +
                                            std::to_string(model) + " (its axes: " + axes_text(model) + ")");
            if (!axis(v, n, row)) return false;
        }
        // A model 0 machine with only A gets "model 0 needs axes A and C; C is missing", placed at
        // the machine table since there is no key to point to.
        for (int n = 0; n < AXIS_COUNT; ++n)
            if (model_axes[model][n] && !row.axes[n].present)
                return fail(machine.source(), "model " + std::to_string(model) + " needs axes " + axes_text(model) +
                                                  "; " + AXIS_KEYS[n] + " is missing");
        return true;
    }

    // Fills row from one [[machine]] table. The order matters: the name and model are known to
    // exist before they are dereferenced, the model is read before the axes, and the axes before
    // c_turn, which may need C.
    bool machine(const toml::table& t, MachineRecord& row) {
        for (auto&& [k, v] : t)
            if (!listed(machine_keys, k.str()) && !is_geometry_key(k.str()))
                return fail(k.source(), "unknown key '" + std::string(k.str()) + "'");
        for (const char* required : {"name", "model"})
            if (t.get(required) == nullptr) return fail(t.source(), std::string("machine has no ") + required);
        // Starts from a fresh record, so optional keys left out below keep its defaults. Axes the
        // model lacks stay absent, with their letter as label.
        row = MachineRecord{};
        for (int n = 0; n < AXIS_COUNT; ++n) row.axes[n] = MachineAxis{false, {AXIS_KEYS[n][0]}, 0.0, 0.0};
        if (!name(*t.get("name"), row)) return false;
        // The model before the axes: which axes a machine needs depends on it.
        const toml::node& model = *t.get("model");
        // A float is refused even when it is whole, such as 3.0.
        const auto* m = model.as_integer();
        const std::string models = "0.." + std::to_string(SOLVER_MODEL_COUNT - 1);
        if (m == nullptr) return fail(model.source(), "model must be a whole number " + models);
        // Tested on the 64-bit value before it is narrowed: 4294967296 cast to 32 bits would
        // otherwise pass as model 0.
        if (m->get() < 0 || m->get() >= SOLVER_MODEL_COUNT)
            return fail(model.source(), "model " + std::to_string(m->get()) + ": no such model, " + models);
        row.kinematic_type = static_cast<std::int32_t>(m->get());
        if (t.get("axes") == nullptr) return fail(t.source(), "machine has no axes");
        if (!axes(*t.get("axes"), t, row)) return false;
        MachineRules& rules = row.rules;
        if (const toml::node* v = t.get("c_turn")) {
            if (!word(*v, "c_turn", c_turns, rules.c_turn)) return false;
            // Models 4, 6 and 8 turn no C axis, so for them only "none" is accepted.
            if (rules.c_turn != CTurn::none && !row.axes[2].present)
                return fail(v->source(), "c_turn needs a C axis");
        }
        if (const toml::node* v = t.get("raise_zero_k"); v != nullptr && !flag(*v, "raise_zero_k", rules.raise_zero_k))
            return false;
        if (const toml::node* v = t.get("mirror_negative_k");
            v != nullptr && !flag(*v, "mirror_negative_k", rules.mirror_negative_k))
            return false;
        if (const toml::node* v = t.get("must_be_zero"); v != nullptr && !word(*v, "must_be_zero", components, rules.must_be_zero))
            return false;
        if (const toml::node* v = t.get("report"); v != nullptr && !word(*v, "report", reports, rules.report)) return false;
        return true;
    }

    // Builds the new catalogue in result and moves it out at the end, so a failure at the last
    // machine leaves the caller's catalogue as it was.
    bool file(std::string_view text, Catalogue& catalogue) {
        toml::parse_result parsed = toml::parse(text);
        if (!parsed) return fail(parsed.error().source(), std::string(parsed.error().description()));
        const toml::table& top = parsed.table();
        for (auto&& [k, v] : top)
            if (k.str() != "machine") return fail(k.source(), "unknown key '" + std::string(k.str()) + "'");
        Catalogue result;
        const toml::node* list = top.get("machine");
        // A text with no machine at all, such as one with only comments, is valid and gives the
        // built-in rows alone; whatever catalogue held before is replaced.
        if (list == nullptr) {
            catalogue = std::move(result);
            return true;
        }
        // Past this check every entry is a table, which the as_table dereference in the loop
        // relies on.
        if (!list->is_array_of_tables()) return fail(list->source(), "machine must be [[machine]] tables");
        // Where each name came from, for a duplicate's message.
        std::vector<std::pair<std::string, toml::source_region>> seen;
        // Names are looked up here and not in result. The numbers found hold for result as well,
        // because rows there are replaced in place or appended, so no row moves.
        const Catalogue built_in;
        for (const toml::node& entry : *list->as_array()) {
            const toml::table& t = *entry.as_table();
            MachineRecord row;
            if (!machine(t, row)) return false;
            std::optional<MachineGeometry> geometry;
            // Comes after machine(), which has filled in the model that the geometry is read for.
            if (FileProblem p; !read_machine_geometry(t, machine_model(row), geometry, p)) return fail(p.where, p.problem);
            const std::string utf8 = cp1251::to_utf8(row.name);
            const toml::source_region& where = t.get("name")->source();
            // Compared as same_machine_name does, so two spellings it takes for one name clash.
            // Without this a second machine named like a built-in row would quietly overwrite the
            // first.
            for (const auto& [other, at] : seen)
                if (same_machine_name(other, utf8))
                    return fail(where, "duplicate name \"" + utf8 + "\" (first at line " + std::to_string(at.begin.line) + ")");
            seen.emplace_back(utf8, where);
            int number = find_machine_row(built_in, utf8);
            if (number >= 0) {
                result.rows[static_cast<std::size_t>(number)] = row;
            } else {
                // The size before push_back is the index the new row gets.
                number = result.size();
                result.rows.push_back(row);
            }
            // Stored under the row's final number, the key machine_geometry looks it up by.
            if (geometry) result.geometry.emplace(number, std::move(*geometry));
        }
        catalogue = std::move(result);
        return true;
    }
};

// Writes one row in the form Reader::machine accepts. Rules at "none", false or 0 are left out to
// keep the table short; geometry may be null, and then no geometry text is added.
std::string machine_table(const MachineRecord& row, const MachineGeometry* geometry) {
    std::string out = "[[machine]]\n";
    out += "name = " + toml_quoted(cp1251::to_utf8(row.name)) + "\n";
    out += "model = " + std::to_string(row.kinematic_type) + "\n";
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const MachineAxis& axis = row.axes[n];
        // An absent axis has to be left out, not written with zero limits: the reader refuses axes
        // that the model does not turn.
        if (!axis.present) continue;
        out += std::string("axes.") + AXIS_KEYS[n] + " = { min = " + toml_number(axis.min) +
               ", max = " + toml_number(axis.max) + ", label = " + toml_quoted(axis.label);
        if (row.rules.wrap_period[n] != 0.0) out += ", wrap_period = " + toml_number(row.rules.wrap_period[n]);
        if (geometry != nullptr) out += axis_mount_text(*geometry, n);
        out += " }\n";
    }
    const MachineRules& r = row.rules;
    if (r.c_turn != CTurn::none) out += std::string("c_turn = \"") + name_of(c_turns, r.c_turn) + "\"\n";
    if (r.raise_zero_k) out += "raise_zero_k = true\n";
    if (r.mirror_negative_k) out += "mirror_negative_k = true\n";
    if (r.must_be_zero != VectorComponent::none)
        out += std::string("must_be_zero = \"") + name_of(components, r.must_be_zero) + "\"\n";
    if (r.report != RowReport::none) out += std::string("report = \"") + name_of(reports, r.report) + "\"\n";
    // Last: it may end in a [machine.post] table.
    if (geometry != nullptr) out += machine_geometry_text(*geometry);
    return out;
}

// Puts "# " before each line: "a\nb\n" becomes "# a\n# b\n". The text has to end in a newline, as
// machine_table's output does, since start moves on from the newline found.
std::string commented(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        out += "# " + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

}  // namespace

// error is written only on failure; after success it still holds whatever the caller had in it.
bool read_machines_file(std::string_view text, std::string_view file_name, Catalogue& catalogue, std::string& error) {
    Reader reader{file_name, {}};
    if (reader.file(text, catalogue)) return true;
    error = reader.error;
    return false;
}

std::string machines_file_text(const Catalogue& catalogue) {
    std::string out =
        "# qiv_kinematics machines file (UTF-8). Rows 0.." + std::to_string(BUILT_IN_MACHINE_COUNT - 1) +
        " are built in; a [[machine]] named like one of them\n"
        "# replaces it, every other machine follows in file order. The built-in rows are shown as\n"
        "# comments: uncomment one to change it.\n";
    for (int n = 0; n < catalogue.size(); ++n) {
        const MachineRecord& row = catalogue.rows[static_cast<std::size_t>(n)];
        out += "\n# row " + std::to_string(n) + "\n";
        const MachineGeometry* geometry = machine_geometry(catalogue, n);
        // same_record sees only the record, while geometry is kept apart from it, so a built-in
        // row given geometry has to be tested for separately or that geometry would be lost. The
        // range test comes first because it guards the index into built_in_machines.
        const bool built_in = n < BUILT_IN_MACHINE_COUNT && same_record(row, built_in_machines[n]) && geometry == nullptr;
        // Its model number would be refused on reading, so uncommenting a full table could not
        // work; a note takes its place.
        if (built_in && !is_solver_model(machine_model(row)))
            out += "# " + toml_quoted(cp1251::to_utf8(row.name)) + " is built in and has no model a file can give\n";
        else if (built_in)
            out += commented(machine_table(row, nullptr));
        else
            out += machine_table(row, geometry);
    }
    return out;
}
