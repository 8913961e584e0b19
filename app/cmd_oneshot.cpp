// qivk angles | vector | line: one calculation of the module's dialog, for scripts. Each runs the
// module in the stand-in host with the listing window switched on and prints exactly what the
// listing window received.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue.h"
#include "cli.h"
#include "commands.h"
#include "cp1251.h"
#include "session.h"

namespace {

constexpr int BAD_USAGE = 2;
constexpr int FAILED = 1;

enum class Input { vector, angles, line };

struct Command {
    const char* name;
    Input input;
    const char* usage;
};

constexpr Command angles_command = {
    "angles", Input::vector,
    "usage: qivk angles -m MACHINE [--fields] I J K\n\n"
    "The dialog's angles for the tool vector (I, J, K): the vector is typed into REAL_6..REAL_8 with\n"
    "the direction (i,j,k)->(A,B,C) and the listing window on, then Apply.\n"};
constexpr Command vector_command = {
    "vector", Input::angles,
    "usage: qivk vector -m MACHINE [--fields] A B C\n\n"
    "The dialog's tool vector for the angles A, B, C: the angles are typed into REAL_0..REAL_2 with\n"
    "the direction (A,B,C)->(i,j,k) and the listing window on, then Apply. Only the machine's own\n"
    "axes can be typed: give 0 for the others.\n"};
constexpr Command line_command = {
    "line", Input::line,
    "usage: qivk line -m MACHINE --to angles|vector [--fields] TEXT\n\n"
    "The dialog's result for one instruction line: TEXT is confirmed in INSTR with the direction\n"
    "given by --to and the listing window on, e.g. qivk line -m MAG3ex --to vector 'A=10; C=45'.\n"};

constexpr const char* COMMON_HELP =
    "\nMACHINE is a row number 0..17 or a name, as 'qivk machines' lists them.\n"
    "Standard output is the text the listing window received (ended by a line end); --fields\n"
    "adds one line per value field after it, REAL_n VALUE for n from 0 to 8. Exit status: 0 done,\n"
    "1 the session failed, 2 bad usage.\n";

struct Request {
    int row = -1;
    bool fields = false;
    int direction = -1;  // line only: 1 to angles, 0 to vector
    std::vector<const char*> operands;
};

int usage_error(const Command& command, const std::string& message) {
    std::fprintf(stderr, "qivk %s: %s (try 'qivk %s --help')\n", command.name, message.c_str(), command.name);
    return BAD_USAGE;
}

bool angle_field_used(int row, int axis) {
    return machine_catalogue[row].axes[axis].present;
}

// A leading minus starts an operand when a number follows: qivk angles -m 1 -0.6 0 0.8.
bool is_operand(const char* arg) {
    double ignored = 0.0;
    return arg[0] != '-' || parse_finite(arg, ignored);
}

// 0 when the request is complete, otherwise the exit status (help or bad usage).
int parse_request(const Command& command, int argc, char** argv, Request& request, bool& help) {
    help = false;
    bool operands_only = false;
    for (int n = 1; n < argc; ++n) {
        const char* arg = argv[n];
        if (operands_only || is_operand(arg)) {
            request.operands.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            operands_only = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            help = true;
            return 0;
        } else if (std::strcmp(arg, "--fields") == 0) {
            request.fields = true;
        } else if (std::strcmp(arg, "-m") == 0) {
            if (++n >= argc) return usage_error(command, "-m needs a machine");
            if (!find_machine(argv[n], request.row))
                return usage_error(command, std::string("-m: unknown machine '") + argv[n] + "'");
        } else if (command.input == Input::line && std::strcmp(arg, "--to") == 0) {
            if (++n >= argc) return usage_error(command, "--to needs 'angles' or 'vector'");
            if (std::strcmp(argv[n], "angles") == 0) request.direction = TO_ANGLES;
            else if (std::strcmp(argv[n], "vector") == 0) request.direction = TO_VECTOR;
            else return usage_error(command, std::string("--to: expected 'angles' or 'vector', got '") + argv[n] + "'");
        } else {
            return usage_error(command, std::string("unknown option '") + arg + "'");
        }
    }
    if (request.row < 0) return usage_error(command, "-m MACHINE is required");
    if (command.input == Input::line) {
        if (request.direction < 0) return usage_error(command, "--to angles|vector is required");
        if (request.operands.size() != 1)
            return usage_error(command, "expected one TEXT, got " + std::to_string(request.operands.size()) +
                                            " (quote the line)");
        return 0;
    }
    const char* names = command.input == Input::vector ? "I J K" : "A B C";
    if (request.operands.size() != 3)
        return usage_error(command, std::string("expected 3 numbers ") + names + ", got " +
                                        std::to_string(request.operands.size()));
    for (int n = 0; n < 3; ++n) {
        double value = 0.0;
        if (!parse_finite(request.operands[n], value))
            return usage_error(command, std::string("'") + request.operands[n] + "' is not a finite number (" +
                                            names[2 * n] + ")");
        // The dialog lets nobody type into the field of an axis the machine does not have.
        if (command.input == Input::angles && !angle_field_used(request.row, n) && value != 0.0)
            return usage_error(command, cp1251::to_utf8(machine_catalogue[request.row].name) + " has no axis " +
                                            names[2 * n] + ": give 0 for it");
    }
    return 0;
}

standin::Action action(standin::ActionKind kind, const char* item, int number = 0, std::string text = {}) {
    standin::Action a;
    a.kind = kind;
    a.item = item;
    a.number = number;
    a.text = std::move(text);
    a.origin = "qivk";
    return a;
}

std::vector<standin::Action> actions_for(const Command& command, const Request& request, const std::string& line) {
    using standin::ActionKind;
    const int direction = command.input == Input::vector ? TO_ANGLES : command.input == Input::angles ? TO_VECTOR : request.direction;
    std::vector<standin::Action> actions = {
        action(ActionKind::choose, "LIST", request.row),
        action(ActionKind::set, "TYPE", direction),
        action(ActionKind::set, "OUTUG", 1),
    };
    if (command.input == Input::line) {
        actions.push_back(action(ActionKind::type_confirm, "INSTR", 0, line));
    } else {
        const int first_field = command.input == Input::vector ? 6 : 0;
        for (int n = 0; n < 3; ++n) {
            // The fields of missing axes stay insensitive, holding the 0 they were given.
            if (command.input == Input::angles && !angle_field_used(request.row, n)) continue;
            actions.push_back(action(ActionKind::type, "", 0, request.operands[n]));
            actions.back().item = "REAL_" + std::to_string(first_field + n);
        }
        actions.push_back(action(ActionKind::apply, ""));
    }
    actions.push_back(action(ActionKind::cancel, ""));
    return actions;
}

int run(const Command& command, int argc, char** argv) {
    Request request;
    bool help = false;
    if (int status = parse_request(command, argc, argv, request, help); status != 0) return status;
    if (help) {
        std::printf("%s%s", command.usage, COMMON_HELP);
        return finish_output(command.name);
    }
    std::string line;
    if (command.input == Input::line) {
        line = cp1251::from_utf8(request.operands[0]);
        if (cp1251::to_utf8(line) != request.operands[0])
            return usage_error(command, "TEXT has a character that Windows-1251 cannot encode");
    }

    standin::SessionRecord record;
    std::string error;
    if (!run_actions(actions_for(command, request, line), nullptr, record, error)) {
        std::fprintf(stderr, "qivk %s: %s\n", command.name, error.c_str());
        return FAILED;
    }
    if (!record.error.empty()) {
        std::fprintf(stderr, "qivk %s: %s\n", command.name, record.error.c_str());
        return FAILED;
    }
    // The listing's last text has no line end of its own; standard output gets one.
    const std::string listing = cp1251::to_utf8(record.listing);
    std::fputs(listing.c_str(), stdout);
    if (!listing.empty() && listing.back() != '\n') std::fputc('\n', stdout);
    if (request.fields) {
        for (int n = 0; n < 9; ++n) {
            const standin::ItemState* field = record.item("REAL_" + std::to_string(n));
            std::printf("REAL_%d %.8f\n", n, field != nullptr ? field->real : 0.0);
        }
    }
    return finish_output(command.name);
}

}  // namespace

int cmd_angles(int argc, char** argv) { return run(angles_command, argc, argv); }
int cmd_vector(int argc, char** argv) { return run(vector_command, argc, argv); }
int cmd_line(int argc, char** argv) { return run(line_command, argc, argv); }
