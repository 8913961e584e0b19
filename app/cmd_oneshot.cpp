// qivk angles | vector | line: one calculation of the module's dialog, for scripts. Each runs the
// module in the stand-in host with the listing window switched on and prints exactly what the
// listing window received.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli.h"
#include "commands.h"
#include "cp1251.h"
#include "kinematics.h"
#include "machine_row.h"
#include "session.h"

namespace {

// Performs one dialog calculation by playing a list of user actions against the module and
// printing what its listing window received. The three commands share one path and differ only in
// a constant description, whose input kind decides the operands, the direction and the fields
// typed into. Arguments are checked completely before a session is started, then turned into
// actions, and the resulting session record supplies the listing, messages and field values. An
// instruction line goes in as Windows-1251, and the listing and messages come back out as UTF-8.
enum class Input { vector, angles, line };

// The input kind names what the user gives, not the result, so the command called angles carries
// Input::vector and the one called vector carries Input::angles.
struct Command {
    const char* name;  // "qivk angles"
    Input input;
    const char* synopsis;
    const char* description;
};

constexpr Command angles_command = {
    "qivk angles", Input::vector, "-m MACHINE [--fields] [--format text|json] I J K",
    "The dialog's angles for the tool vector (I, J, K): the vector is typed into REAL_6..REAL_8 with\n"
    "the direction (i,j,k)->(A,B,C) and the listing window on, then Apply."};
constexpr Command vector_command = {
    "qivk vector", Input::angles, "-m MACHINE [--fields] [--format text|json] A B C",
    "The dialog's tool vector for the angles A, B, C: the angles are typed into REAL_0..REAL_2 with\n"
    "the direction (A,B,C)->(i,j,k) and the listing window on, then Apply. Only the machine's own\n"
    "axes can be typed: give 0 for the others."};
constexpr Command line_command = {
    "qivk line", Input::line, "-m MACHINE --to angles|vector [--fields] [--format text|json] TEXT",
    "The dialog's result for one instruction line: TEXT is confirmed in INSTR with the direction\n"
    "given by --to and the listing window on, e.g. qivk line -m MAG3ex --to vector 'A=10; C=45'."};

constexpr const char* COMMON_HELP =
    "MACHINE is a row number or a name, as 'qivk machines' lists them.\n"
    "Standard output is the text the listing window received (ended by a line end); --fields\n"
    "adds one line per value field after it, REAL_n VALUE for n from 0 to 8. --format json gives\n"
    "the listing, the messages and all fields as one JSON object. Exit status: 0 done, 1 the\n"
    "session failed, 2 bad usage.";

// REAL_0 to REAL_2 take the typed angles and REAL_6 to REAL_8 the typed vector; output covers all
// nine whichever were typed.
constexpr int FIELD_COUNT = 9;

struct Request {
    // An index into the grammar's rows, also sent as the number chosen in LIST. The -1 must be
    // replaced before it is used as an index.
    int row = -1;
    bool fields = false;
    int direction = -1;  // line only: 1 to angles, 0 to vector
    Format format = Format::text;
    std::vector<std::string> operands;
    std::string line;    // line only: TEXT in Windows-1251
    bool axis_used[3] = {false, false, false};  // the row's angle fields in use
};

// PARSED when the request is complete, otherwise the exit status (help printed or bad usage).
int parse_request(const Command& command, Grammar& grammar, int argc, char** argv, Request& request) {
    std::string machine, to;
    // The option handles are kept because their count tells an option that was not given from one
    // given with an empty value.
    CLI::Option* machine_option =
        grammar.machine(machine, "a catalogue row, by number or by name");
    CLI::Option* to_option = nullptr;
    if (command.input == Input::line)
        to_option = grammar.option("--to", to, "angles|vector", "the direction the line is calculated in");
    grammar.flag("--fields", request.fields, "add REAL_n VALUE for the nine value fields");
    grammar.format(request.format);
    grammar.operands(request.operands, command.input == Input::line ? "TEXT" : command.input == Input::vector ? "I J K" : "A B C",
                     command.input == Input::line ? "the instruction line (quote it)" : "three numbers; negative ones need no --");
    grammar.footer(COMMON_HELP);
    // Parsing fills the variables registered above, so their values mean nothing before this line.
    if (int status = EXIT_USAGE; !grammar.parse(argc, argv, status)) return status;

    if (machine_option->count() == 0) return grammar.usage_error("-m", "required");
    if (int status = EXIT_USAGE; !grammar.machine_row(machine, request.row, status)) return status;
    // The cast relies on machine_row having succeeded, which leaves a valid index in request.row.
    const MachineRow& row = grammar.rows()[static_cast<std::size_t>(request.row)];
    for (int n = 0; n < 3; ++n) request.axis_used[n] = row.axes[n].present;
    if (command.input == Input::line) {
        if (to_option->count() == 0) return grammar.usage_error("--to", "required");
        if (to == "angles") request.direction = 1;
        else if (to == "vector") request.direction = 0;
        else return grammar.usage_error("--to", to, "must be 'angles' or 'vector'");
        // A line left unquoted in the shell is split at its spaces, so "A=10 C=45" would arrive as
        // two operands.
        if (request.operands.size() != 1)
            return grammar.usage_error("TEXT", "expected one, got " + std::to_string(request.operands.size()) +
                                                   " (quote the line)");
        // The converted line is turned back into UTF-8 and compared with the original; a character
        // that Windows-1251 lacks does not survive the trip, so the line is refused instead of
        // being calculated in altered form.
        request.line = cp1251::from_utf8(request.operands[0]);
        if (cp1251::to_utf8(request.line) != request.operands[0])
            return grammar.usage_error("TEXT", request.operands[0], "has a character that Windows-1251 cannot encode");
        return PARSED;
    }
    const char* names = command.input == Input::vector ? "I J K" : "A B C";
    if (request.operands.size() != 3)
        return grammar.usage_error(names, "expected 3 numbers, got " + std::to_string(request.operands.size()));
    for (int n = 0; n < 3; ++n) {
        double value = 0.0;
        // The letters sit at the even positions of "I J K", so n = 1 reads index 2, which is J.
        const std::string name(1, names[2 * n]);
        // The parsed value serves only for checking; the operand's own text is what gets typed
        // into the field later.
        if (!parse_finite(request.operands[n].c_str(), value))
            return grammar.usage_error(name, request.operands[n], "not a finite number");
        // The dialog lets nobody type into the field of an axis the machine does not have.
        if (command.input == Input::angles && !request.axis_used[n] && value != 0.0)
            return grammar.usage_error(name, request.operands[n], row.name + " has no axis " + name + ", give 0");
    }
    return PARSED;
}

// Fills in the parts common to these actions; an item name built at run time is assigned by the
// caller afterwards.
standin::Action action(standin::ActionKind kind, const char* item, int number = 0, std::string text = {}) {
    standin::Action a;
    a.kind = kind;
    a.item = item;
    a.number = number;
    a.text = std::move(text);
    a.origin = "qivk";
    return a;
}

// The machine, the direction and the listing switch come first, so they are in place when the
// input is typed and the calculation is triggered.
std::vector<standin::Action> actions_for(const Command& command, const Request& request) {
    using standin::ActionKind;
    // The direction is the opposite of the input: a typed vector asks for angles and typed angles
    // ask for a vector. Only a line uses the direction from the request.
    const int direction = command.input == Input::vector ? TO_ANGLES : command.input == Input::angles ? TO_VECTOR : request.direction;
    std::vector<standin::Action> actions = {
        action(ActionKind::choose, "LIST", request.row),
        action(ActionKind::set, "TYPE", direction),
        action(ActionKind::set, "OUTUG", 1),
    };
    if (command.input == Input::line) {
        // Confirming the line takes the place of the separate apply action that typed numbers
        // need.
        actions.push_back(action(ActionKind::type_confirm, "INSTR", 0, request.line));
    } else {
        // For a vector, n = 2 gives REAL_8; for angles it gives REAL_2.
        const int first_field = command.input == Input::vector ? 6 : 0;
        for (int n = 0; n < 3; ++n) {
            // The fields of missing axes stay insensitive, holding the 0 they were given.
            if (command.input == Input::angles && !request.axis_used[n]) continue;
            actions.push_back(action(ActionKind::type, "", 0, request.operands[n]));
            actions.back().item = "REAL_" + std::to_string(first_field + n);
        }
        actions.push_back(action(ActionKind::apply, ""));
    }
    // Both kinds of input end with cancel, after the calculation has been asked for.
    actions.push_back(action(ActionKind::cancel, ""));
    return actions;
}

// A field missing from the record reads as 0, so output has nine values in every case and does not
// tell a missing field from a zero one.
double field_value(const standin::SessionRecord& record, int n) {
    const standin::ItemState* field = record.item("REAL_" + std::to_string(n));
    return field != nullptr ? field->real : 0.0;
}

// The listing arrives already converted, while message texts are converted here: the library's
// dump throws on strings that are not valid UTF-8.
void print_json(const standin::SessionRecord& record, const std::string& listing) {
    nlohmann::ordered_json messages = nlohmann::ordered_json::array();
    for (const standin::MessageBoxRecord& box : record.boxes) messages.push_back(cp1251::to_utf8(box.text()));
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (int n = 0; n < FIELD_COUNT; ++n) fields["REAL_" + std::to_string(n)] = field_value(record, n);
    const nlohmann::ordered_json out = {{"listing", listing}, {"messages", messages}, {"fields", fields}};
    std::printf("%s\n", out.dump(2).c_str());
}

int run(const Command& command, int argc, char** argv) {
    Grammar grammar(command.name, command.synopsis, command.description);
    Request request;
    // PARSED means go on; any other value is already the exit status, including the one for
    // printed help.
    if (int status = parse_request(command, grammar, argc, argv, request); status != PARSED) return status;

    standin::SessionRecord record;
    std::string error;
    // Three failures are told apart: the actions could not be run, the session recorded an error,
    // or no dialog ever ran. Each must be ruled out before the listing is taken as a result.
    if (!run_actions(actions_for(command, request), nullptr, record, error)) return grammar.failure(error);
    if (!record.error.empty()) return grammar.failure(record.error);
    // A module that could not start (no dialog file, a malformed one) calculated nothing.
    if (record.dialogs_run == 0) return grammar.failure(session_failure(record));
    std::string listing = cp1251::to_utf8(record.listing);
    if (request.format == Format::json) {
        print_json(record, listing);
    } else {
        // The listing's last text has no line end of its own; standard output gets one.
        if (!listing.empty() && listing.back() != '\n') listing += '\n';
        // The listing is written as plain data, because a percent sign in it would be read as a
        // format by printf. An empty listing prints nothing, not even a line end.
        std::fputs(listing.c_str(), stdout);
        // Text output fixes eight decimals, so 45 appears as "REAL_0 45.00000000"; the JSON form
        // ignores --fields and includes the fields in any case.
        if (request.fields)
            for (int n = 0; n < FIELD_COUNT; ++n) std::printf("REAL_%d %.8f\n", n, field_value(record, n));
    }
    return grammar.finish_output();
}

}  // namespace

int cmd_angles(int argc, char** argv) { return run(angles_command, argc, argv); }
int cmd_vector(int argc, char** argv) { return run(vector_command, argc, argv); }
int cmd_line(int argc, char** argv) { return run(line_command, argc, argv); }
