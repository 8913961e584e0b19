// qivk dialog: the module's dialog in the stand-in host, driven from the terminal or a script.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "cli.h"
#include "commands.h"
#include "platform.h"
#include "cp1251.h"
#include "session.h"

namespace {

constexpr const char* ACTION_SYNTAX =
    "  list ROW            choose row ROW of LIST (0..17, more with a machines file)\n"
    "  set NAME VALUE      set a toggle (0/1) or choice, e.g. set TYPE 0, set OUTUG 1\n"
    "  type NAME TEXT      type into a field without confirming, e.g. type REAL_6 0.6\n"
    "  confirm NAME        confirm a field (Enter in it), e.g. confirm REAL_6\n"
    "  text NAME TEXT      type and confirm, e.g. text INSTR A=10; C=45\n"
    "  press NAME          press a button; about = press ABOUT, filebut = press FILEBUT\n"
    "  filebox PATH        answer the open file box with PATH; filebox cancel cancels it\n"
    "  apply               the dialog's Apply\n"
    "  cancel              the dialog's Cancel (closes it)\n"
    "  # ...               a comment\n";

// Reads a line of whatever length in pieces of up to 511 characters and drops its line end, "\r\n"
// included. An empty line gives true with an empty string, while false means there was nothing
// left to read. terminal_source needs the difference: the first cancels a file box, the second
// ends the actions.
bool read_line(std::FILE* in, std::string& line) {
    line.clear();
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, in) != nullptr) {
        line += chunk;
        if (!line.empty() && line.back() == '\n') break;
    }
    // Tested before the line end is stripped: a blank line still holds its "\n" here, so it does
    // not look like the end of the input. A last line without a line end is kept too.
    if (line.empty()) return false;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
}

bool read_all(std::istream& in, std::string& text) {
    std::ostringstream buffer;
    // An empty script inserts no characters, which sets the fail state of buffer but not of in, so
    // it counts as read, with empty text.
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// The terminal as the action source: the dialog, a prompt, one action a line.
standin::ActionSource terminal_source(ShowState& show) {
    // Copies of the returned lambda share this flag, so the first print happens once however often
    // the source is copied. show is held by reference and must outlive the source.
    auto first = std::make_shared<bool>(true);
    return [&show, first](const standin::SessionView& view, standin::Action& next) {
        std::string line;
        for (;;) {
            show_line_end(show);
            // An open file box takes the next line as a path, not as an action: "cancel" typed
            // here is a path of that name, and only an empty line cancels.
            if (view.filebox != nullptr) {
                std::printf("file box \"%s\": %s (%s)\npath, empty to cancel> ",
                            cp1251::to_utf8(view.filebox->title).c_str(), cp1251::to_utf8(view.filebox->prompt).c_str(),
                            cp1251::to_utf8(view.filebox->filter).c_str());
                std::fflush(stdout);
                if (!read_line(stdin, line)) return false;
                // This branch bypasses parse_action, so next is cleared first and keeps nothing
                // from an earlier action.
                next = standin::Action{};
                next.kind = standin::ActionKind::filebox;
                next.cancel = line.empty();
                next.text = cp1251::from_utf8(line);
                return true;
            }
            print_dialog(stdout, view.dialog, *first);
            *first = false;
            std::printf("action (help, show)> ");
            std::fflush(stdout);
            if (!read_line(stdin, line)) {
                std::printf("\n");
                return false;
            }
            if (line == "help" || line == "?") {
                std::printf("%s", ACTION_SYNTAX);
                continue;
            }
            if (line == "show") {
                print_dialog(stdout, view.dialog, true);
                continue;
            }
            std::string problem;
            standin::ParseResult parsed = standin::parse_action(line, next, problem);
            if (parsed == standin::ParseResult::skip) continue;
            // An action that parses must also fit the dialog as it stands now. A problem from
            // either test is printed and the loop prompts again, so a typing mistake does not end
            // the session.
            if (parsed == standin::ParseResult::action) problem = standin::check_action(view.dialog, next);
            if (problem.empty()) return true;
            std::printf("error: %s\n", problem.c_str());
        }
    };
}

}  // namespace

int cmd_dialog(int argc, char** argv) {
    std::string script_name;
    Grammar grammar("qivk dialog", "[--script FILE]",
                    "Loads the qiv_kinematics module into the stand-in host, enters it as the host does and\n"
                    "runs its dialog. In a terminal it shows the dialog and takes one action at a time;\n"
                    "with --script, or with standard input not a terminal, it replays actions, one a line.");
    CLI::Option* script_option = grammar.option("--script", script_name, "FILE", "replay the actions of FILE");
    grammar.footer(std::string("Actions:\n") + ACTION_SYNTAX +
                   "\nListing-window text and message boxes are shown as they come; after a script the\n"
                   "fields are shown as the dialog left them. The end of the actions cancels the dialog.\n"
                   "A bad action stops with its file and line and exit status 2.");
    if (int status = EXIT_USAGE; !grammar.parse(argc, argv, status)) return status;
    const char* script = script_option->count() != 0 ? script_name.c_str() : nullptr;

    ShowState show;
    standin::SessionOptions options;
    options.on_event = [&show](const standin::Event& event) { show_event(show, event); };
    bool interactive = script == nullptr && standard_input_is_terminal();
    if (interactive) {
        options.source = terminal_source(show);
    } else {
        std::string text;
        std::string origin = script != nullptr ? script : "<stdin>";
        bool read = false;
        if (script != nullptr) {
            // A folder opens as a stream on some systems and reads as empty: an empty session.
            std::error_code ignored;
            if (std::filesystem::is_directory(file_path(script), ignored))
                return grammar.usage_error("--script", script, "a folder, not a file");
            std::ifstream in(file_path(script), std::ios::binary);
            if (!in) return grammar.usage_error("--script", script, std::strerror(errno));
            read = read_all(in, text);
        } else {
            read = read_all(std::cin, text);
        }
        if (!read) return grammar.usage_error(script != nullptr ? "--script" : "standard input", origin, "cannot read it");
        std::vector<standin::Action> actions;
        std::string error;
        if (!standin::parse_script(text, origin, actions, error)) {
            std::fprintf(stderr, "qivk dialog: %s\n", error.c_str());
            return 2;
        }
        options.source = standin::actions_source(std::move(actions));
    }

    standin::SessionRecord record;
    std::string error;
    bool ran = run_module_session(default_module_path(), options, record, error);
    show_line_end(show);
    if (!ran) {
        std::fprintf(stderr, "qivk dialog: %s\n", error.c_str());
        return 2;
    }
    if (!record.error.empty()) {
        std::fprintf(stderr, "qivk dialog: %s\n", record.error.c_str());
        return 2;
    }
    if (record.dialogs_run == 0) {
        return grammar.failure(session_failure(record));
    }
    if (!interactive) {
        std::printf("-- the dialog closed with --\n");
        print_dialog(stdout, record.dialog, false);
    }
    return grammar.finish_output();
}
