// qivk: the command-line face of qiv_kinematics.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "platform.h"

namespace {

// One subcommand. run gets the arguments shifted by one, so its argv[0] is the command name.
struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* summary;
};

// Drives both the dispatch in main and the list in usage, so a new row is enough for both.
constexpr Command commands[] = {
    {"machines", cmd_machines, "list the machine catalogue"},
    {"solve", cmd_solve, "one raw conversion with the kinematic core"},
    {"clsf", cmd_clsf, "annotate a CLSF file with the angles of every motion record"},
    {"nc", cmd_nc, "annotate an NC program with the tool vector of every line"},
    {"dialog", cmd_dialog, "run the module's dialog in the stand-in host"},
    {"angles", cmd_angles, "the dialog's angles for one tool vector"},
    {"vector", cmd_vector, "the dialog's tool vector for one set of angles"},
    {"line", cmd_line, "the dialog's result for one instruction line"},
};

// Goes to stdout when help was asked for and to stderr when the command is missing.
void usage(std::FILE* out) {
    std::fprintf(out, "usage: qivk COMMAND [ARGS...]\n\ncommands:\n");
    for (const Command& c : commands) std::fprintf(out, "  %-9s %s\n", c.name, c.summary);
    std::fprintf(out, "\n'qivk COMMAND --help' describes one command.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Must live until the command returns, since argv may point into it.
    CommandLine command_line;
    // Comes before argc or argv is looked at, because it may replace both.
    use_utf8_command_line(argc, argv, command_line);
    use_utf8_terminal();
    if (argc < 2) {
        usage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0) {
        usage(stdout);
        return 0;
    }
    // Names must match exactly; the command's result becomes the exit status.
    for (const Command& c : commands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "qivk: unknown command '%s' (try 'qivk --help')\n", argv[1]);
    return 2;
}
