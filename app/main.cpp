// qivk: the command-line face of qiv_kinematics.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "platform.h"
#include "session.h"

namespace {

// One subcommand. run gets the arguments shifted by one, so its argv[0] is the command name.
struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* summary;
};

// A new command is one row here and one cmd_NAME function declared in commands.h.
constexpr Command commands[] = {
    {"machines", cmd_machines, "list the machine catalogue"},
    {"solve", cmd_solve, "one raw conversion with the kinematic core"},
    {"clsf", cmd_clsf, "annotate a CLSF file with the angles of every motion record"},
    {"nc", cmd_nc, "annotate an NC program with the tool vector of every line"},
    {"path", cmd_path, "check a whole CLSF path or NC program against a machine's limits"},
    {"dialog", cmd_dialog, "run the module's dialog in the stand-in host"},
    {"angles", cmd_angles, "the dialog's angles for one tool vector"},
    {"vector", cmd_vector, "the dialog's tool vector for one set of angles"},
    {"line", cmd_line, "the dialog's result for one instruction line"},
};

std::string command_list() {
    std::string text = "commands:\n";
    for (const Command& c : commands) {
        char line[128];
        std::snprintf(line, sizeof line, "  %-9s %s\n", c.name, c.summary);
        text += line;
    }
    return text + "\n'qivk COMMAND --help' describes one command.";
}

// Options every command takes, which may also stand before the command: `qivk --machines FILE
// solve ...` is `qivk solve --machines FILE ...`. Returns the index of the first argument behind
// them, each of them (with its value) appended to globals.
int take_global_options(int argc, char** argv, std::vector<char*>& globals) {
    int n = 1;
    while (n < argc) {
        const std::string arg = argv[n];
        if (arg == "--machines" && n + 1 < argc) {
            globals.insert(globals.end(), {argv[n], argv[n + 1]});
            n += 2;
        } else if (arg.rfind("--machines=", 0) == 0) {
            globals.push_back(argv[n++]);
        } else {
            break;
        }
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine command_line;
    use_utf8_command_line(argc, argv, command_line);
    use_utf8_terminal();
    remove_temporaries_on_signals();
    Grammar grammar("qivk", "COMMAND [ARGS...]", "Rotary-axis kinematics of five-axis machine tools.");
    grammar.footer(command_list());
    if (argc < 2) {
        std::fputs(grammar.help().c_str(), stderr);
        return EXIT_USAGE;
    }
    if (std::strcmp(argv[1], "help") == 0) {
        std::fputs(grammar.help().c_str(), stdout);
        return grammar.finish_output();
    }
    std::vector<char*> arguments;
    const int command = take_global_options(argc, argv, arguments);
    // The command's own arguments: its name, the global options, then what followed it.
    if (command < argc) arguments.insert(arguments.begin(), argv[command]);
    arguments.insert(arguments.end(), argv + std::min(command + 1, argc), argv + argc);
    arguments.push_back(nullptr);
    for (const Command& c : commands) {
        if (command >= argc || std::strcmp(argv[command], c.name) != 0) continue;
        int status = c.run(static_cast<int>(arguments.size()) - 1, arguments.data());
        // The answer stands, but a log the user asked for in a file is lost: not a success.
        if (!system_log_failure().empty()) {
            std::fprintf(stderr, "qivk %s: cannot write the system log %s\n", c.name, system_log_failure().c_str());
            if (status == EXIT_DONE) status = EXIT_FAILED;
        }
        return status;
    }
    if (command < argc && argv[command][0] != '-') return grammar.usage_error("command", argv[command], "unknown");
    int status = EXIT_USAGE;
    if (grammar.parse(argc, argv, status)) status = grammar.usage_error("command", "missing");
    return status;
}
