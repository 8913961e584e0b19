// qivk solve: one call of the kinematic core, without the dialog's corrections and limit tests.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "catalogue.h"
#include "cli.h"
#include "commands.h"
#include "cp1251.h"
#include "kinematics.h"

namespace {

constexpr const char* COMMAND = "qivk solve";
constexpr int VALUE_COUNT = 3;
constexpr int SOLUTION_COUNT = 4;
constexpr int NO_ROW = -1;

struct SolveRequest {
    bool type_given;
    int type;
    int row;                          // NO_ROW unless -m chose one
    bool direction_given;
    ConversionDirection direction;
    bool raw;
    const char* values[VALUE_COUNT];
    int value_count;                  // how many were given; may exceed VALUE_COUNT
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: qivk solve (--type T | -m MACHINE) --to angles|vector X Y Z [--raw]\n\n"
                 "One conversion with the kinematic core, as a script would call it; the dialog's\n"
                 "corrections and limit tests are not applied.\n\n"
                 "  --type T       kinematic type: 0..8 a machine model, 99 or negative the spherical\n"
                 "                 transform, anything else no model\n"
                 "  -m MACHINE     the kinematic type of a catalogue row, by number 0..17 or by name\n"
                 "                 (see 'qivk machines'; Latin and Cyrillic look-alikes count as equal)\n"
                 "  --to angles    X Y Z is the tool axis i j k\n"
                 "  --to vector    X Y Z are the angles A B C in degrees (Theta Phi r when spherical)\n"
                 "  --raw          two lines: the twelve angle slots, then i j k, each as %%.8f\n");
}

bool fail(const char* format, const char* argument) {
    std::fprintf(stderr, "%s: ", COMMAND);
    std::fprintf(stderr, format, argument);
    std::fputc('\n', stderr);
    return false;
}

bool parse_int(const char* text, int& value) {
    if (text[0] == '\0' || text[0] == ' ' || text[0] == '\t') return false;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// "-5", "-.5" and "-inf" are values, not options: negative coordinates are common, and a value
// that is not finite deserves that message rather than "unknown option".
bool looks_like_number(const char* arg) {
    if (arg[0] != '-' || arg[1] == '\0') return false;
    if (std::strchr("0123456789.", arg[1]) != nullptr) return true;
    char* end = nullptr;
    std::strtod(arg, &end);
    return *end == '\0';
}

bool wants_help(int argc, char** argv) {
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "--") == 0) return false;
        if (std::strcmp(argv[n], "--help") == 0) return true;
        if (std::strcmp(argv[n], "--type") == 0 || std::strcmp(argv[n], "-m") == 0 || std::strcmp(argv[n], "--to") == 0) ++n;
    }
    return false;
}

bool parse_option(const char* option, const char* value, SolveRequest& req) {
    if (std::strcmp(option, "--type") == 0) {
        if (req.type_given) return fail("%s given twice", option);
        if (!parse_int(value, req.type)) return fail("--type '%s' is not an integer", value);
        req.type_given = true;
    } else if (std::strcmp(option, "-m") == 0) {
        if (req.row != NO_ROW) return fail("%s given twice", option);
        if (!find_machine(value, req.row))
            return fail("-m '%s': no such machine (see 'qivk machines')", value);
    } else {
        if (req.direction_given) return fail("%s given twice", option);
        if (std::strcmp(value, "angles") == 0) req.direction = TO_ANGLES;
        else if (std::strcmp(value, "vector") == 0) req.direction = TO_VECTOR;
        else return fail("--to '%s': must be 'angles' or 'vector'", value);
        req.direction_given = true;
    }
    return true;
}

bool parse_arguments(int argc, char** argv, SolveRequest& req) {
    bool options_end = false;
    for (int n = 1; n < argc; ++n) {
        const char* arg = argv[n];
        bool is_option = !options_end && arg[0] == '-' && arg[1] != '\0' && !looks_like_number(arg);
        if (!is_option) {
            if (req.value_count < VALUE_COUNT) req.values[req.value_count] = arg;
            ++req.value_count;
        } else if (std::strcmp(arg, "--") == 0) {
            options_end = true;
        } else if (std::strcmp(arg, "--raw") == 0) {
            req.raw = true;
        } else if (std::strcmp(arg, "--type") == 0 || std::strcmp(arg, "-m") == 0 || std::strcmp(arg, "--to") == 0) {
            if (n + 1 >= argc) return fail("%s needs a value", arg);
            if (!parse_option(arg, argv[++n], req)) return false;
        } else {
            return fail("unknown option '%s' (try 'qivk solve --help')", arg);
        }
    }
    if (req.type_given && req.row != NO_ROW) return fail("%s", "--type and -m exclude each other");
    if (!req.type_given && req.row == NO_ROW) return fail("%s", "one of --type T or -m MACHINE is required");
    if (!req.direction_given) return fail("%s", "--to angles|vector is required");
    if (req.value_count != VALUE_COUNT) {
        std::fprintf(stderr, "%s: expected 3 numbers X Y Z, got %d\n", COMMAND, req.value_count);
        return false;
    }
    return true;
}

bool is_spherical(int type) { return type == SPHERICAL_TYPE || type < 0; }

void print_raw(const AngleSet& angles, const ToolAxis& axis) {
    for (int n = 0; n < 12; ++n) std::printf(n == 0 ? "%.8f" : " %.8f", angles.slot[n]);
    std::printf("\n%.8f %.8f %.8f\n", axis.i, axis.j, axis.k);
}

void print_line(const char* label, const char* a, const char* b, const char* c) {
    std::printf("%-8s %13s %13s %13s\n", label, a, b, c);
}

void print_numbers(const char* label, double a, double b, double c) {
    std::printf("%-8s %13.8f %13.8f %13.8f\n", label, a, b, c);
}

void print_table(const SolveRequest& req, const AngleSet& angles, const ToolAxis& axis) {
    const char* to = req.direction != 0 ? "to angles" : "to vector";
    if (req.row != NO_ROW)
        std::printf("machine %d \"%s\": ", req.row, cp1251::to_utf8(machine_catalogue[req.row].name).c_str());
    if (is_spherical(req.type))
        std::printf("spherical transform (type %d), %s\n", req.type, to);
    else if (req.type >= 0 && req.type <= 8)
        std::printf("kinematic type %d, %s\n", req.type, to);
    else
        std::printf("kinematic type %d (no model), %s\n", req.type, to);

    if (is_spherical(req.type)) {
        print_line("", "Theta", "Phi", "r");
        print_numbers("Angles", angles.slot[0], angles.slot[1], angles.slot[2]);
    } else if (req.direction != 0) {
        print_line("Solution", "A", "B", "C");
        for (int s = 0; s < SOLUTION_COUNT; ++s) {
            char number[16];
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

}  // namespace

int cmd_solve(int argc, char** argv) {
    if (wants_help(argc, argv)) {
        usage(stdout);
        return 0;
    }
    SolveRequest req{false, 0, NO_ROW, false, 0, false, {}, 0};
    if (!parse_arguments(argc, argv, req)) return 2;

    const char* const names_to_angles[VALUE_COUNT] = {"i", "j", "k"};
    const char* const names_to_vector[VALUE_COUNT] = {"A", "B", "C"};
    const char* const names_spherical[VALUE_COUNT] = {"Theta", "Phi", "r"};
    if (req.row != NO_ROW) req.type = machine_catalogue[req.row].kinematic_type;
    const char* const* names = req.direction != 0 ? names_to_angles
                             : is_spherical(req.type) ? names_spherical : names_to_vector;
    double v[VALUE_COUNT];
    for (int n = 0; n < VALUE_COUNT; ++n) {
        if (!parse_finite(req.values[n], v[n])) {
            const char* name = names[n];
            std::fprintf(stderr, "%s: %s '%s' is not a finite number\n", COMMAND, name, req.values[n]);
            return 2;
        }
    }

    AngleSet angles{};
    ToolAxis axis{};
    if (req.direction != 0) axis = {v[0], v[1], v[2]};
    else for (int n = 0; n < VALUE_COUNT; ++n) angles.slot[n] = v[n];

    if (is_spherical(req.type)) spherical_transform(req.direction, angles, axis);
    else solve_kinematics(req.type, req.direction, angles, axis);

    if (req.raw) print_raw(angles, axis);
    else print_table(req, angles, axis);
    return finish_output(COMMAND);
}
