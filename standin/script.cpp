// The action script of the front ends: one user action a line.
#include "cp1251.h"
#include "standin.h"
#include "words.h"

namespace standin {

namespace {

// The rest of the line after the one blank that ends the previous word.
std::string_view tail(std::string_view rest) {
    // Exactly one blank goes, so further blanks belong to the text: a remainder of two blanks and
    // "x" yields one blank and "x".
    if (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
    return rest;
}

// The typed text in Windows-1251; false when it has a character the code page lacks.
bool to_host_text(std::string_view utf8, std::string& text) {
    // The round trip is the test: a character that does not come back as the same UTF-8 was lost
    // in the conversion, and comparing the two texts detects it without a table of encodable
    // characters.
    text = cp1251::from_utf8(utf8);
    return cp1251::to_utf8(text) == utf8;
}

// A command that takes no argument; item is copied into the action, so "about" becomes the same
// action as "press ABOUT".
struct Simple {
    const char* word;
    ActionKind kind;
    const char* item;  // press NAME for the shortcuts
};

constexpr Simple simple_actions[] = {
    {"apply", ActionKind::apply, ""},
    {"cancel", ActionKind::cancel, ""},
    {"about", ActionKind::press, "ABOUT"},
    {"filebut", ActionKind::press, "FILEBUT"},
};

}  // namespace

// On skip the caller's action is untouched; on error it may already be reset or partly filled, so
// it is only meaningful when the result is ParseResult::action. The origin is left empty for the
// caller to set. Only the syntax is judged here: whether an item or row exists is decided against
// the live dialog by take_action.
ParseResult parse_action(std::string_view line, Action& action, std::string& error) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    std::string_view rest = line;
    std::string_view word = next_word(rest);
    if (word.empty() || word[0] == '#') return ParseResult::skip;
    // Clears what an earlier line left in a reused Action, since each branch below sets only the
    // fields it needs.
    action = Action{};
    auto bad = [&](const std::string& message) {
        error = message;
        return ParseResult::error;
    };

    for (const Simple& s : simple_actions) {
        if (word != s.word) continue;
        std::string_view extra = next_word(rest);
        // Trailing words are refused instead of ignored: "apply now" gives "apply: unexpected
        // 'now'".
        if (!extra.empty()) return bad(std::string(s.word) + ": unexpected '" + std::string(extra) + "'");
        action.kind = s.kind;
        action.item = s.item;
        return ParseResult::action;
    }
    if (word == "list") {
        std::string_view row = next_word(rest);
        if (!parse_int(row, action.number) || !next_word(rest).empty())
            return bad("list: expected a row number, got '" + std::string(row) + "'");
        // The item stays empty, which take_action reads as the first list of the dialog.
        action.kind = ActionKind::choose;
        return ParseResult::action;
    }
    if (word == "filebox") {
        std::string_view path = tail(rest);
        if (path.empty()) return bad("filebox: expected a path or 'cancel'");
        action.kind = ActionKind::filebox;
        // Only the exact text "cancel" cancels the box; anything longer, even by a trailing blank,
        // is taken as a path.
        action.cancel = path == "cancel";
        if (!action.cancel && !to_host_text(path, action.text))
            return bad("filebox: the path has a character that Windows-1251 cannot encode");
        return ParseResult::action;
    }

    // A command whose first argument is an item name; argument says what must follow the name.
    struct Named {
        const char* word;
        ActionKind kind;
        enum { none, number, text } argument;
    };
    static constexpr Named named_actions[] = {
        {"set", ActionKind::set, Named::number},          {"type", ActionKind::type, Named::text},
        {"text", ActionKind::type_confirm, Named::text},  {"confirm", ActionKind::confirm, Named::none},
        {"press", ActionKind::press, Named::none},
    };
    for (const Named& n : named_actions) {
        if (word != n.word) continue;
        std::string_view name = next_word(rest);
        if (!is_item_name(name)) return bad(std::string(n.word) + ": expected an item name, got '" + std::string(name) + "'");
        action.kind = n.kind;
        action.item = name;
        if (n.argument == Named::none) {
            std::string_view extra = next_word(rest);
            if (!extra.empty()) return bad(std::string(n.word) + ": unexpected '" + std::string(extra) + "'");
        } else if (n.argument == Named::number) {
            std::string_view value = next_word(rest);
            if (!parse_int(value, action.number) || !next_word(rest).empty())
                return bad(std::string(n.word) + ": expected an integer value for " + action.item);
        } else if (!to_host_text(tail(rest), action.text)) {
            // An absent TEXT is accepted as empty: it clears a text field, while a real field
            // refuses it on delivery.
            return bad(std::string(n.word) + ": the text has a character that Windows-1251 cannot encode");
        }
        return ParseResult::action;
    }
    return bad("unknown action '" + std::string(word) + "'");
}

// Actions are appended, so the vector's earlier content stays, and on failure the actions of the
// lines before the bad one remain in it.
bool parse_script(std::string_view text, const std::string& origin, std::vector<Action>& actions, std::string& error) {
    int number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline has no end position, so the whole remainder is consumed
        // and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Skipped lines count too, so the number in an origin matches the line in the file.
        ++number;
        Action action;
        std::string problem;
        std::string where = origin + ":" + std::to_string(number);
        switch (parse_action(line, action, problem)) {
        case ParseResult::skip: break;
        case ParseResult::error: error = where + ": " + problem; return false;
        case ParseResult::action:
            action.origin = where;
            actions.push_back(std::move(action));
            break;
        }
    }
    return true;
}

}  // namespace standin
