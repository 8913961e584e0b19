// qivk clsf and qivk nc: the dialog's file mode from the command line. The command opens and
// checks the files itself, so that every problem is told in one line naming the file, and hands
// the open streams to the converters; "-o -" therefore streams to standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "catalogue.h"
#include "cli.h"
#include "commands.h"
#include "convert.h"

namespace {

constexpr const char* STANDARD_OUTPUT = "-";
constexpr const char* LOG_SUFFIX = ".log";
constexpr int EXIT_FILE_PROBLEM = 1;
constexpr int EXIT_USAGE = 2;

using stream_converter = int (*)(int kinematic_type, int direction, std::FILE* input, std::FILE* output);

struct FileCommand {
    const char* name;          // "qivk clsf"
    const char* input_kind;    // what FILE is, for the help text
    const char* annotation;    // what each line gets, for the help text
    int direction;             // the ConversionDirection the dialog's file mode uses
    stream_converter convert;
};

constexpr FileCommand clsf_command = {
    "qivk clsf", "a CLSF file",
    "Every GOTO/, FROM/ and GOHOME/ record with six numbers gets the first two solutions\n"
    "(A1 B1 C1 | A2 B2 C2) for its tool axis i j k; a header and a MIN/MAX trailer frame the copy.",
    1, convert_clsf_stream};

constexpr FileCommand nc_command = {
    "qivk nc", "an NC program",
    "Every line gets the tool vector (i j k) at the rotary position A B C it leaves the machine\n"
    "in, following G90 and G91.",
    0, convert_nc_stream};

struct Request {
    int row;
    const char* input;
    const char* output;  // null: the input's name with ".log" appended
};

void usage(const FileCommand& cmd, std::FILE* out) {
    std::fprintf(out,
                 "usage: %s -m MACHINE FILE [-o PATH | -o -]\n\n"
                 "Writes an annotated copy of FILE, %s, as the dialog's file mode does.\n%s\n\n"
                 "  -m MACHINE  a catalogue row, by number 0..17 or by name (see 'qivk machines');\n"
                 "              the spherical entry and 'none' use the spherical transform\n"
                 "  -o PATH     write the copy to PATH instead of FILE.log (never FILE itself)\n"
                 "  -o -        write the copy to standard output; the summary goes to standard error\n\n"
                 "Prints the output path and the number of lines read. Exit status: 0 done, 1 a file\n"
                 "could not be read or written, 2 bad usage. FILE is never modified.\n",
                 cmd.name, cmd.input_kind, cmd.annotation);
}

int usage_error(const FileCommand& cmd, const char* format, const char* argument) {
    std::fprintf(stderr, "%s: ", cmd.name);
    std::fprintf(stderr, format, argument);
    std::fprintf(stderr, " (try '%s --help')\n", cmd.name);
    return EXIT_USAGE;
}

int file_error(const FileCommand& cmd, const char* what, const std::string& path, int error) {
    std::fprintf(stderr, "%s: %s '%s': %s\n", cmd.name, what, path.c_str(), std::strerror(error));
    return EXIT_FILE_PROBLEM;
}

bool wants_help(int argc, char** argv) {
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], "--") == 0) return false;
        if (std::strcmp(argv[n], "--help") == 0 || std::strcmp(argv[n], "-h") == 0) return true;
        if (std::strcmp(argv[n], "-m") == 0 || std::strcmp(argv[n], "-o") == 0) ++n;
    }
    return false;
}

// Returns 0 when the request is complete, else the exit status of the usage error it reported.
int parse_arguments(const FileCommand& cmd, int argc, char** argv, Request& req) {
    bool machine_given = false;
    bool options_end = false;
    for (int n = 1; n < argc; ++n) {
        const char* arg = argv[n];
        bool is_option = !options_end && arg[0] == '-' && arg[1] != '\0';
        if (!is_option) {
            if (req.input != nullptr) return usage_error(cmd, "one FILE only, '%s' is a second", arg);
            req.input = arg;
        } else if (std::strcmp(arg, "--") == 0) {
            options_end = true;
        } else if (std::strcmp(arg, "-m") == 0 || std::strcmp(arg, "-o") == 0) {
            if (n + 1 >= argc) return usage_error(cmd, "%s needs a value", arg);
            const char* value = argv[++n];
            bool machine = arg[1] == 'm';
            if (machine ? machine_given : req.output != nullptr) return usage_error(cmd, "%s given twice", arg);
            if (machine) {
                if (!find_machine(value, req.row)) return usage_error(cmd, "-m '%s': no such machine", value);
                machine_given = true;
            } else {
                if (value[0] == '\0') return usage_error(cmd, "%s", "-o needs a path or '-'");
                req.output = value;
            }
        } else {
            return usage_error(cmd, "unknown option '%s'", arg);
        }
    }
    if (!machine_given) return usage_error(cmd, "%s", "-m MACHINE is required");
    if (req.input == nullptr) return usage_error(cmd, "%s", "FILE is required");
    return 0;
}

// The converters take 99 (the spherical entry) as any negative type, as the file mode hands it.
int converter_type(int row) {
    int type = machine_catalogue[row].kinematic_type;
    return type == SPHERICAL_TYPE ? -1 : type;
}

// Whether writing to output would overwrite the input, also through another name for it.
bool is_same_file(const char* input, const std::string& output) {
    std::error_code error;
    return std::filesystem::equivalent(input, output, error) && !error;
}

int run(const FileCommand& cmd, const Request& req) {
    std::error_code error;
    if (std::filesystem::is_directory(req.input, error))
        return file_error(cmd, "cannot read", req.input, EISDIR);
    std::FILE* input = std::fopen(req.input, "r");
    if (input == nullptr) return file_error(cmd, "cannot read", req.input, errno);

    const bool to_stdout = req.output != nullptr && std::strcmp(req.output, STANDARD_OUTPUT) == 0;
    const std::string output_path = req.output != nullptr ? req.output : std::string(req.input) + LOG_SUFFIX;
    const std::string output_name = to_stdout ? "standard output" : output_path;
    if (!to_stdout && is_same_file(req.input, output_path)) {
        std::fclose(input);
        std::fprintf(stderr, "%s: output '%s' is the input file; it is never overwritten\n", cmd.name, output_path.c_str());
        return EXIT_FILE_PROBLEM;
    }
    std::FILE* output = to_stdout ? stdout : std::fopen(output_path.c_str(), "w");
    if (output == nullptr) {
        int open_error = errno;
        std::fclose(input);
        return file_error(cmd, "cannot write", output_path, open_error);
    }

    errno = 0;
    int lines = cmd.convert(converter_type(req.row), cmd.direction, input, output);
    int stream_error = errno != 0 ? errno : EIO;
    std::fclose(input);
    if (!to_stdout && std::fclose(output) != 0 && lines >= 0) {
        lines = CONVERT_WRITE_FAILED;
        stream_error = errno;
    }
    if (lines < 0) {
        // A copy cut short must not pass for a finished one; a device or a link is left alone.
        if (!to_stdout && std::filesystem::is_regular_file(std::filesystem::symlink_status(output_path, error)))
            std::remove(output_path.c_str());
        if (lines == CONVERT_INPUT_FAILED) return file_error(cmd, "reading failed for", req.input, stream_error);
        return file_error(cmd, "writing failed for", output_name, stream_error);
    }
    std::fprintf(to_stdout ? stderr : stdout, "%s: %d lines read\n", output_name.c_str(), lines);
    return 0;
}

int run_command(const FileCommand& cmd, int argc, char** argv) {
    if (wants_help(argc, argv)) {
        usage(cmd, stdout);
        return 0;
    }
    Request req{0, nullptr, nullptr};
    int status = parse_arguments(cmd, argc, argv, req);
    return status != 0 ? status : run(cmd, req);
}

}  // namespace

int cmd_clsf(int argc, char** argv) { return run_command(clsf_command, argc, argv); }
int cmd_nc(int argc, char** argv) { return run_command(nc_command, argc, argv); }
