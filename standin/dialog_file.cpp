// The dialog file: one item a line (the format is described at the top of qiv_kinematics.dlg).
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cp1251.h"
#include "host_path.h"
#include "host_state.h"
#include "standin.h"
#include "words.h"

namespace standin {

namespace {

struct KindName {
    const char* word;
    ItemKind kind;
};

// The words an item line may start with, matched exactly. "dialog" and "option" are missing here
// because load_dialog_file handles them before it looks at this table.
constexpr KindName kind_names[] = {
    {"list", ItemKind::list},     {"choice", ItemKind::choice}, {"toggle", ItemKind::toggle},
    {"real", ItemKind::real},     {"text", ItemKind::text},     {"button", ItemKind::button},
    {"group", ItemKind::group},
};

// Returns a view into the caller's text, which must stay alive. The carriage return is stripped as
// well, since the file is read in binary mode and may have Windows line ends.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (is_blank(text.front()))) text.remove_prefix(1);
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

// value is left alone on failure. strtod needs a terminated string, hence the copy.
bool parse_real(std::string_view word, double& value) {
    std::string copy(word);
    if (copy.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    // The whole word must be used up, so "1.5x" fails. The finite check turns away "inf" and
    // "nan", and also "1e999", which overflows to infinity.
    if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// One item line after its kind word; returns an empty text on success, else the problem.
std::string parse_item(ItemKind kind, std::string_view rest, ItemState& item) {
    item.kind = kind;
    std::string_view name = next_word(rest);
    if (!is_item_name(name)) return "expected an item name (letters, digits, '_'), got '" + std::string(name) + "'";
    item.name = name;
    std::string_view sensitive = next_word(rest);
    if (sensitive != "0" && sensitive != "1")
        return "item " + item.name + ": sensitivity must be 0 or 1, got '" + std::string(sensitive) + "'";
    item.sensitive = sensitive == "1" ? 1 : 0;

    // Blanks are skipped by hand because a quoted value may contain blanks itself and cannot be
    // taken as a single word.
    std::size_t start = 0;
    while (start < rest.size() && is_blank(rest[start])) ++start;
    rest.remove_prefix(start);
    std::string_view value;
    if (kind == ItemKind::text) {
        // The size check comes first, so an empty rest is never indexed. The value ends at the
        // next double quote; there is no escape, so a text cannot contain one.
        std::size_t close = rest.size() > 1 && rest[0] == '"' ? rest.find('"', 1) : std::string_view::npos;
        if (close == std::string_view::npos)
            return "item " + item.name + ": the initial value of a text must be in double quotes";
        // The file's text is taken as UTF-8 and kept in code page 1251. For "ab" in quotes the
        // closing quote is at 3, so 2 characters are taken and 4 are removed.
        item.text = cp1251::from_utf8(rest.substr(1, close - 1));
        rest.remove_prefix(close + 1);
        if (!rest.empty() && !is_blank(rest[0])) return "item " + item.name + ": blank expected after the quoted value";
    } else {
        value = next_word(rest);
        bool ok = true;
        switch (kind) {
        case ItemKind::list:
            // Lists, buttons and groups have no initial value, but the field must still be there
            // as a dash, or the first word of the label would be taken for it.
            ok = value == "-";
            item.integer = -1;
            break;
        case ItemKind::button:
        case ItemKind::group: ok = value == "-"; break;
        // Any integer passes here; whether it is one of the options can be told only after the
        // option lines, by choice_problem.
        case ItemKind::choice: ok = parse_int(value, item.integer); break;
        case ItemKind::toggle: ok = (value == "0" || value == "1") && parse_int(value, item.integer); break;
        case ItemKind::real: ok = parse_real(value, item.real); break;
        // Never reached, as a text is handled above; it completes the switch over the kinds.
        case ItemKind::text: break;
        }
        if (!ok) return "item " + item.name + ": bad initial value '" + std::string(value) + "'";
    }
    item.label = cp1251::from_utf8(trimmed(rest));
    return {};
}

// Returns an empty text if all is well. It must be called after the item's last option line, or a
// valid initial value might not be found.
std::string choice_problem(const ItemState& item) {
    if (item.options.empty()) return "choice " + item.name + " has no option lines";
    for (const auto& option : item.options)
        if (option.first == item.integer) return {};
    return "choice " + item.name + ": the initial value " + std::to_string(item.integer) + " is not one of its options";
}

}  // namespace

// Returns 0 or a status, with error filled in on failure. If the file cannot be opened, dialog
// stays as it was; after that it is reset, and a failure further on can leave it partly filled.
int load_dialog_file(const std::filesystem::path& native_path, DialogState& dialog, std::string& error) {
    const std::string path = host_path::utf8_text(native_path);
    std::ifstream in(native_path, std::ios::binary);
    if (!in) {
        error = "cannot open the dialog file " + path + ": " + std::strerror(errno);
        return STATUS_DIALOG_FILE_MISSING;
    }
    dialog = DialogState{};
    dialog.file = path;
    std::string line;
    int number = 0;
    int choice_line = 0;  // the line of the last choice item, for its check
    // Takes the line number as an argument because a problem with a choice is found later but
    // reported at the choice's own line.
    auto malformed = [&](int at, const std::string& problem) {
        error = "dialog file " + path + ", line " + std::to_string(at) + ": " + problem;
        return STATUS_DIALOG_FILE_MALFORMED;
    };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that messages give the true line
        // in the file.
        ++number;
        std::string_view rest = trimmed(line);
        if (rest.empty() || rest[0] == '#') continue;
        std::string_view word = next_word(rest);
        if (word == "dialog") {
            if (!dialog.title.empty() || !dialog.items.empty())
                return malformed(number, "the dialog line must come once, before the items");
            dialog.title = cp1251::from_utf8(trimmed(rest));
            continue;
        }
        if (word == "option") {
            // An option goes to the item read last, so it has to come before the next item line;
            // blank lines and comments in between do no harm.
            if (dialog.items.empty() || dialog.items.back().kind != ItemKind::choice)
                return malformed(number, "an option line must follow a choice item or another option");
            int value = 0;
            std::string_view option_value = next_word(rest);
            if (!parse_int(option_value, value))
                return malformed(number, "bad option value '" + std::string(option_value) + "'");
            dialog.items.back().options.emplace_back(value, cp1251::from_utf8(trimmed(rest)));
            continue;
        }
        const KindName* kind = nullptr;
        for (const KindName& k : kind_names)
            if (word == k.word) kind = &k;
        if (kind == nullptr) return malformed(number, "unknown item kind '" + std::string(word) + "'");
        // A new item line ends the options of the choice before it, so that choice can be checked
        // now. choice_line is nonzero only while the last item is a choice, so back() is the right
        // one, and the check must come before the new item is added.
        if (choice_line != 0) {
            std::string problem = choice_problem(dialog.items.back());
            if (!problem.empty()) return malformed(choice_line, problem);
            choice_line = 0;
        }
        ItemState item;
        std::string problem = parse_item(kind->kind, rest, item);
        if (!problem.empty()) return malformed(number, problem);
        for (const ItemState& other : dialog.items)
            if (other.name == item.name) return malformed(number, "item " + item.name + " is defined twice");
        if (item.kind == ItemKind::choice) choice_line = number;
        dialog.items.push_back(std::move(item));
    }
    // The loop ends both at the end of the file and on a read error; without this check a file cut
    // short by an error could pass as complete.
    if (in.bad()) {
        error = "cannot read the dialog file " + path;
        return STATUS_DIALOG_FILE_MISSING;
    }
    // A choice that is the last item has no item line after it to set off the check, so it is done
    // here.
    if (choice_line != 0) {
        std::string problem = choice_problem(dialog.items.back());
        if (!problem.empty()) return malformed(choice_line, problem);
    }
    if (dialog.items.empty()) {
        error = "dialog file " + path + ": no items";
        return STATUS_DIALOG_FILE_MALFORMED;
    }
    return 0;
}

// For callers that need just success or failure; the status is dropped, but error still tells what
// went wrong.
bool read_dialog_file(const std::string& path, DialogState& dialog, std::string& error) {
    return load_dialog_file(std::filesystem::path(path), dialog, error) == 0;
}

}  // namespace standin
