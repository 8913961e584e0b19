// qivk solve: one call of the kinematic core, without the dialog's corrections and limit tests.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli.h"
#include "commands.h"
#include "kinematics.h"
#include "machine_row.h"

namespace {

constexpr const char* COMMAND = "qivk solve";
constexpr int VALUE_COUNT = 3;
// Catalogue rows are numbered from 0, so -1 cannot be mistaken for one.
constexpr int NO_ROW = -1;

// Filled by parse_request, then only read by cmd_solve and the print functions. The defaults stand
// for whatever the command line leaves out; a row of NO_ROW is how the printers know that no
// machine was named.
struct SolveRequest {
    int type = 0;                     // as given, or the row's
    Model model = Model::none;        // type_model of type
    int row = NO_ROW;                 // unless -m chose one
    std::string machine_name;         // the row's, in UTF-8
    // 1 converts a vector to angles, 0 converts angles to a vector; the readers test it against 0.
    ConversionDirection direction = 0;
    bool raw = false;
    Format format = Format::text;
    double values[VALUE_COUNT] = {};
};

// Accepts a whole decimal integer and leaves value untouched on failure. Strtol would skip leading
// blanks, so a space or tab is refused first, and "12x" fails because end stops at the x. Where
// long has 64 bits, 3000000000 converts but fails the INT_MAX test; where it has 32, ERANGE
// catches it.
bool parse_int(const std::string& text, int& value) {
    if (text.empty() || text[0] == ' ' || text[0] == '\t') return false;
    // Strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// PARSED when the request is complete, otherwise the exit status (help printed or bad usage).
int parse_request(int argc, char** argv, SolveRequest& req) {
    std::string type, machine, to;
    std::vector<std::string> operands;
    Grammar grammar(COMMAND, "(--type T | -m MACHINE) --to angles|vector X Y Z [--raw | --format json]",
                    "One conversion with the kinematic core, as a script would call it; the dialog's\n"
                    "corrections and limit tests are not applied.");
    CLI::Option* type_option = grammar.option("--type", type, "T",
        "kinematic type: 0..8 a machine model, 99 or negative the\n"
        "spherical transform, anything else no model");
    CLI::Option* machine_option = grammar.machine(machine,
        "the kinematic type of a catalogue row, by number or\n"
        "by name (see 'qivk machines'; letter case and Latin and\n"
        "Cyrillic look-alikes do not count)");
    CLI::Option* to_option = grammar.option("--to", to, "angles|vector",
        "angles: X Y Z is the tool axis i j k\n"
        "vector: X Y Z are the angles A B C in degrees (Theta Phi r\n"
        "when spherical)");
    grammar.flag("--raw", req.raw, "two lines: the twelve angle slots, then i j k, each as %.8f");
    grammar.format(req.format);
    grammar.operands(operands, "X Y Z", "three numbers; negative ones need no --");
    if (int status = EXIT_USAGE; !grammar.parse(argc, argv, status)) return status;

    // The options are tested by count, not by value, because 0 is both the default of req.type and
    // a type the user may ask for.
    if (type_option->count() != 0 && machine_option->count() != 0)
        return grammar.usage_error("--type and -m", "give one, not both");
    if (type_option->count() != 0 && !parse_int(type, req.type))
        return grammar.usage_error("--type", type, "not an integer");
    // Without -m the lookup is skipped and req.row keeps NO_ROW, which the code below relies on.
    if (int status = EXIT_USAGE; machine_option->count() != 0 && !grammar.machine_row(machine, req.row, status))
        return status;
    if (type_option->count() == 0 && machine_option->count() == 0)
        return grammar.usage_error("--type T or -m MACHINE", "required");
    if (to_option->count() == 0) return grammar.usage_error("--to", "required");
    if (to == "angles") req.direction = 1;
    else if (to == "vector") req.direction = 0;
    else return grammar.usage_error("--to", to, "must be 'angles' or 'vector'");
    if (req.raw && req.format == Format::json) return grammar.usage_error("--raw and --format json", "give one, not both");
    // Must come before the loop that indexes operands by n up to VALUE_COUNT.
    if (operands.size() != VALUE_COUNT)
        return grammar.usage_error("X Y Z", "expected 3 numbers, got " + std::to_string(operands.size()));

    // A row supplies the type just as --type would, so everything from here on works from req.type
    // alone. The name is copied because the request outlives the grammar, which is local to this
    // function.
    if (req.row != NO_ROW) {
        const MachineRow& row = grammar.rows()[static_cast<std::size_t>(req.row)];
        req.type = catalogue_type(row.model);
        req.machine_name = row.name;
    }
    // The model can be settled only once the type is known from either option, and the operand
    // names below depend on it.
    req.model = type_model(req.type);
    // These names serve the error message, so that a bad number is reported by its meaning. With
    // --to vector and a spherical type, a bad second operand is reported as Phi, with a machine
    // model as B; with --to angles it is j in both cases.
    const char* const names_to_angles[VALUE_COUNT] = {"i", "j", "k"};
    const char* const names_to_vector[VALUE_COUNT] = {"A", "B", "C"};
    const char* const names_spherical[VALUE_COUNT] = {"Theta", "Phi", "r"};
    const char* const* names = req.direction != 0 ? names_to_angles
                             : req.model == Model::spherical ? names_spherical : names_to_vector;
    for (int n = 0; n < VALUE_COUNT; ++n)
        if (!parse_finite(operands[n].c_str(), req.values[n]))
            return grammar.usage_error(names[n], operands[n], "not a finite number");
    return PARSED;
}

// Prints all twelve slots whatever the model and direction, so a script finds each value at a
// fixed place. The separator is part of the format, which leaves no trailing blank on the line.
void print_raw(const AngleSet& angles, const ToolAxis& axis) {
    for (int n = 0; n < 12; ++n) std::printf(n == 0 ? "%.8f" : " %.8f", angles.slot[n]);
    std::printf("\n%.8f %.8f %.8f\n", axis.i, axis.j, axis.k);
}

// Uses the same column widths as print_numbers, which keeps headings above their numbers; change
// both together.
void print_line(const char* label, const char* a, const char* b, const char* c) {
    std::printf("%-8s %13s %13s %13s\n", label, a, b, c);
}

// Thirteen places hold a sign, three digits, the point and eight decimals: -179.12345678 fills the
// column exactly. A longer number is not cut but pushes the rest of its line to the right.
void print_numbers(const char* label, double a, double b, double c) {
    std::printf("%-8s %13.8f %13.8f %13.8f\n", label, a, b, c);
}

// Prints a heading, the angles and then the vector, both as they stand after the solver has run.
void print_table(const SolveRequest& req, const AngleSet& angles, const ToolAxis& axis) {
    const char* to = req.direction != 0 ? "to angles" : "to vector";
    // Ends without a newline: the heading chosen below continues on the same line.
    if (req.row != NO_ROW)
        std::printf("machine %d \"%s\": ", req.row, req.machine_name.c_str());
    if (req.model == Model::spherical)
        std::printf("spherical transform (type %d), %s\n", req.type, to);
    else if (is_solver_model(req.model))
        std::printf("kinematic type %d, %s\n", req.type, to);
    else
        std::printf("kinematic type %d (no model), %s\n", req.type, to);

    // Tested before the direction, because the spherical transform has a single set of angles both
    // ways.
    if (req.model == Model::spherical) {
        print_line("", "Theta", "Phi", "r");
        print_numbers("Angles", angles.slot[0], angles.slot[1], angles.slot[2]);
    } else if (req.direction != 0) {
        print_line("Solution", "A", "B", "C");
        for (int s = 0; s < SOLUTION_COUNT; ++s) {
            char number[16];
            // Padding the number to the full eight places of the label column sets it to the
            // right, although print_numbers aligns labels to the left. Solutions are shown from 1
            // but stored from 0: solution 2 has s = 1 and takes slots 3, 4 and 5.
            std::snprintf(number, sizeof number, "%8d", s + 1);
            print_numbers(number, angles.slot[3 * s], angles.slot[3 * s + 1], angles.slot[3 * s + 2]);
        }
    } else {
        print_line("", "A", "B", "C");
        print_numbers("Angles", angles.slot[0], angles.slot[1], angles.slot[2]);
    }
    print_line("", "i", "j", "k");
    print_numbers("Vector", axis.i, axis.j, axis.k);
}


// The solutions as the solver filled them: four to angles with a model, else the one set of
// angles (Theta Phi r for the spherical transform).
void print_json(const SolveRequest& req, const AngleSet& angles, const ToolAxis& axis) {
    const bool spherical = req.model == Model::spherical;
    // Depends on the direction and the spherical model alone, so a type without a model also lists
    // SOLUTION_COUNT sets when converting to angles.
    const int count = req.direction != 0 && !spherical ? SOLUTION_COUNT : 1;
    // The ordered variant keeps keys in the order they are inserted; the plain json type would
    // sort them by name.
    nlohmann::ordered_json solutions = nlohmann::ordered_json::array();
    for (int s = 0; s < count; ++s)
        solutions.push_back({{"a", angles.slot[3 * s]}, {"b", angles.slot[3 * s + 1]}, {"c", angles.slot[3 * s + 2]}});
    // Stays null when the type came from --type, so the "machine" key is present in both cases.
    nlohmann::ordered_json machine = nullptr;
    if (req.row != NO_ROW) machine = {{"number", req.row}, {"name", req.machine_name}};
    const nlohmann::ordered_json out = {
        {"machine", machine},
        {"kinematic_type", req.type},
        {"model", spherical ? "spherical" : is_solver_model(req.model) ? "machine" : "none"},
        {"to", req.direction != 0 ? "angles" : "vector"},
        {"solutions", solutions},
        {"vector", {{"i", axis.i}, {"j", axis.j}, {"k", axis.k}}},
    };
    // With its default settings dump throws on text that is not valid UTF-8, so machine_name has
    // to be UTF-8 by now.
    std::printf("%s\n", out.dump(2).c_str());
}

}  // namespace

// Parses the request, runs one of the two conversions on a shared pair of angles and axis, and
// prints the pair in the chosen form. Help and usage errors leave before anything is computed.
int cmd_solve(int argc, char** argv) {
    SolveRequest req;
    if (int status = parse_request(argc, argv, req); status != PARSED) return status;

    // Zeroed because the input fills only one side: to a vector, three of the twelve slots are
    // given and the other nine would otherwise be indeterminate.
    AngleSet angles{};
    ToolAxis axis{};
    // The input goes into the side the direction reads from. Both sides are then handed to the
    // solver, and the vector printed later is axis as the call left it, not necessarily the
    // numbers typed.
    if (req.direction != 0) axis = {req.values[0], req.values[1], req.values[2]};
    else for (int n = 0; n < VALUE_COUNT; ++n) angles.slot[n] = req.values[n];

    // A type without a model still goes to the solver, which then gives zero angles and the
    // conditioned vector.
    if (req.model == Model::spherical) spherical_transform(req.direction, angles, axis);
    else solve_kinematics(req.type, req.direction, angles, axis);

    // The order of these tests hides no conflict, since parse_request has already refused --raw
    // together with json.
    if (req.raw) print_raw(angles, axis);
    else if (req.format == Format::json) print_json(req, angles, axis);
    else print_table(req, angles, axis);
    return finish_output(COMMAND);
}
