// qivk clsf and qivk nc: the dialog's file mode from the command line. The module converts the
// file in the stand-in host as it does when the user sets file mode and presses Apply, and its
// message box is what the command prints. The module writes the copy where QIV_COPY_PATH names
// it, once: a file only complete, through a temporary file beside it (files::FILE_MODE_COPY)
// that qivk removes when a signal ends the run; standard output, a pipe or a device as it comes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "platform.h"
#include "cp1251.h"
#include "host_path.h"
#include "session.h"
#include "whole_file.h"

namespace {

constexpr const char* STANDARD_OUTPUT = "-";
constexpr const char* LOG_SUFFIX = ".log";
constexpr int EXIT_FILE_PROBLEM = EXIT_FAILED;

struct FileCommand {
    const char* name;          // "qivk clsf"
    const char* input_kind;    // what FILE is, for the help text
    const char* annotation;    // what each line gets, for the help text
    int direction;             // the dialog's TYPE: 1 reads the file as CLSF, 0 as an NC program
};

constexpr FileCommand clsf_command = {
    "qivk clsf", "a CLSF file",
    "Every GOTO/, FROM/ and GOHOME/ record with six numbers gets the first two solutions\n"
    "(A1 B1 C1 | A2 B2 C2) for its tool axis i j k; a header and a MIN/MAX trailer frame the copy.",
    1};

constexpr FileCommand nc_command = {
    "qivk nc", "an NC program",
    "Every line gets the tool vector (i j k) at the rotary position A B C it leaves the machine\n"
    "in, following G90 and G91.",
    0};

struct Request {
    int row;
    const char* input;
    const char* output;  // null: the input's name with ".log" appended
    int jobs;            // 0: the converters' default (QIV_JOBS, else all cores)
};

// More threads than this only queue up behind the writer.
constexpr int MAX_JOBS = 256;

std::string description(const FileCommand& cmd) {
    return std::string("Writes an annotated copy of FILE, ") + cmd.input_kind +
           ": the module's dialog runs in file mode\nin the stand-in host and converts it.\n" + cmd.annotation;
}

constexpr const char* FOOTER =
    "Prints the module's message box: the copy's name and the number of lines read, or why\n"
    "the file was not converted. Exit status: 0 converted, 1 the input is missing or the\n"
    "conversion or the copy failed, 2 bad usage. FILE is never modified.";

// The request's texts; Request points into them.
struct Arguments {
    std::string machine, output, jobs;
    std::vector<std::string> files;
};

// PARSED when the request is complete, otherwise the exit status (help printed or bad usage).
int parse_arguments(const FileCommand& cmd, int argc, char** argv, Arguments& args, Request& req) {
    Grammar grammar(cmd.name, "-m MACHINE FILE [-o PATH | -o -] [-j N]", description(cmd));
    CLI::Option* machine = grammar.machine(args.machine,
        "a catalogue row, by number or by name (see\n"
        "'qivk machines'); the spherical entry and 'none' use the\n"
        "spherical transform");
    CLI::Option* output = grammar.option("-o,--output", args.output, "PATH",
        "write the copy to PATH instead of FILE.log (never FILE\n"
        "itself); '-': to standard output, the summary then goes to\n"
        "standard error");
    CLI::Option* jobs = grammar.option("-j,--jobs", args.jobs, "N",
        "convert on N threads (default: QIV_JOBS, else one fewer than\n"
        "the cores from 3 cores on; 1: one thread, streaming); the copy\n"
        "is the same whatever N is");
    grammar.operands(args.files, "FILE", std::string("the input, ") + cmd.input_kind);
    grammar.footer(FOOTER);
    if (int status = EXIT_USAGE; !grammar.parse(argc, argv, status)) return status;

    if (jobs->count() != 0) {
        double value = 0.0;
        if (!parse_finite(args.jobs.c_str(), value) || value != static_cast<int>(value) || value < 1 || value > MAX_JOBS)
            return grammar.usage_error("-j", args.jobs, "expected a whole number of threads from 1 to 256");
        req.jobs = static_cast<int>(value);
    }
    if (machine->count() == 0) return grammar.usage_error("-m", "required");
    if (int status = EXIT_USAGE; !grammar.machine_row(args.machine, req.row, status)) return status;
    if (output->count() != 0) {
        if (args.output.empty()) return grammar.usage_error("-o", args.output, "needs a path or '-'");
        req.output = args.output.c_str();
    }
    if (args.files.empty()) return grammar.usage_error("FILE", "required");
    if (args.files.size() > 1) return grammar.usage_error("FILE", args.files[1], "one only, this is a second");
    req.input = args.files[0].c_str();
    // An output that is the input under any name would replace it.
    if (req.output == nullptr && files::same_file(file_path(req.input), file_path(args.files[0] + LOG_SUFFIX)))
        return grammar.usage_error("FILE", args.files[0], "its copy FILE.log is the input file under another name");
    if (req.output != nullptr && std::strcmp(req.output, STANDARD_OUTPUT) != 0 &&
        files::same_file(file_path(req.input), file_path(req.output)))
        return grammar.usage_error("-o", args.output, "the input file; it is never overwritten");
    return PARSED;
}

// The module's file mode, as a user drives the dialog: machine, direction, file mode, path, Apply.
bool run_file_mode(const FileCommand& cmd, const Request& req, const std::string& path, standin::SessionRecord& record) {
    using standin::ActionKind;
    auto action = [](ActionKind kind, const char* item, int number, const std::string& text) {
        standin::Action a;
        a.kind = kind;
        a.item = item;
        a.number = number;
        a.text = text;
        a.origin = "qivk";
        return a;
    };
    const std::vector<standin::Action> actions = {
        action(ActionKind::choose, "LIST", req.row, ""),
        action(ActionKind::set, "TYPE", cmd.direction, ""),
        action(ActionKind::set, "FILETOG", 1, ""),
        action(ActionKind::type, "FILESTR", 0, cp1251::from_utf8(path)),
        action(ActionKind::apply, "", 0, ""),
        action(ActionKind::cancel, "", 0, ""),
    };
    std::string error;
    if (!run_actions(actions, nullptr, record, error) || !record.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", cmd.name, error.empty() ? record.error.c_str() : error.c_str());
        return false;
    }
    if (record.dialogs_run == 0) {
        std::fprintf(stderr, "%s: %s\n", cmd.name, session_failure(record).c_str());
        return false;
    }
    return true;
}

// The module's boxes, as the user read them.
void print_boxes(const standin::SessionRecord& record, std::FILE* out) {
    for (const standin::MessageBoxRecord& box : record.boxes) std::fputs(cp1251::to_utf8(box.text()).c_str(), out);
}

bool converted(const standin::SessionRecord& record) {
    // The one box of a finished conversion begins so; every other outcome shows another box.
    static const std::string done = u8"Файл  ->"_cp1251;
    return record.boxes.size() == 1 && record.boxes[0].lines.size() == 1 &&
           record.boxes[0].lines[0].compare(0, done.size(), done) == 0;
}

// Refuses, with the system's reason, a destination the copy cannot reach, before the conversion
// runs: the module writes it with the same library and options, so a trial open here finds what
// the module would find. 0, or the exit status of the refusal.
int check_destination(const FileCommand& cmd, const std::string& destination) {
    namespace fs = std::filesystem;
    const fs::path native = file_path(destination);
    // The module names its files in Windows-1251, a backslash taken as a separator.
    if (host_path::to_native(cp1251::from_utf8(destination)) != native) {
        std::fprintf(stderr, "%s: cannot write '%s': the module's paths are Windows-1251, without backslashes in names\n",
                     cmd.name, destination.c_str());
        return EXIT_FILE_PROBLEM;
    }
    std::error_code error;
    const fs::file_status status = fs::status(native, error);
    // A pipe or a device is left for the module to open: opening one here would end a reader's input.
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) return 0;
    // A trial writes nothing: where the folder takes no new file, the module writes the existing
    // copy in place, and opening it so here would empty it already.
    files::Options trial_options = files::FILE_MODE_COPY;
    trial_options.in_place_when_folder_refuses = false;
    files::WholeFile trial;
    if (!trial.open(native, trial_options) && trial.failure().step != files::Step::temporary) {
        std::fprintf(stderr, "%s: %s\n", cmd.name, write_failure(destination, trial.failure()).c_str());
        return EXIT_FILE_PROBLEM;
    }
    return 0;
}

int run(const FileCommand& cmd, const Request& req) {
    namespace fs = std::filesystem;
    const bool to_stdout = req.output != nullptr && std::strcmp(req.output, STANDARD_OUTPUT) == 0;
    const std::string output_path = req.output != nullptr ? req.output : std::string(req.input) + LOG_SUFFIX;
    // The module's file mode takes its thread count and the copy's place from the environment.
    if (req.jobs != 0 && !set_environment("QIV_JOBS", std::to_string(req.jobs))) {
        std::fprintf(stderr, "%s: cannot set QIV_JOBS for -j %d\n", cmd.name, req.jobs);
        return EXIT_FILE_PROBLEM;
    }
    if (!set_environment("QIV_COPY_PATH", to_stdout ? host_path::STANDARD_OUTPUT : output_path)) {
        std::fprintf(stderr, "%s: cannot set QIV_COPY_PATH for the copy\n", cmd.name);
        return EXIT_FILE_PROBLEM;
    }
    standin::SessionRecord record;
    std::error_code error;
    if (!fs::is_regular_file(file_path(req.input), error)) {
        // The module tells what it thinks of a path that names no file.
        if (!run_file_mode(cmd, req, req.input, record)) return EXIT_FILE_PROBLEM;
        print_boxes(record, stderr);
        return EXIT_FILE_PROBLEM;
    }
    // The module's temporary copy, known by name while the module runs.
    std::optional<files::KnownTemporary> module_copy;
    if (!to_stdout) {
        module_copy.emplace(files::process_temporary(file_path(output_path)));
        if (int status = check_destination(cmd, output_path); status != 0) return status;
    }

    const bool ran = run_file_mode(cmd, req, req.input, record);
    // The module removes its temporary copy when it fails; this covers a run that never reached it.
    if (!to_stdout) fs::remove(files::process_temporary(file_path(output_path)), error);
    if (!ran) return EXIT_FILE_PROBLEM;
    if (!converted(record)) {
        print_boxes(record, stderr);
        return EXIT_FILE_PROBLEM;
    }
    std::FILE* summary = to_stdout ? stderr : stdout;
    print_boxes(record, summary);
    if (req.output != nullptr)
        std::fprintf(summary, "%s: the copy is in %s\n", cmd.name, to_stdout ? "standard output" : output_path.c_str());
    return 0;
}

int run_command(const FileCommand& cmd, int argc, char** argv) {
    Arguments args;
    Request req{0, nullptr, nullptr, 0};
    int status = parse_arguments(cmd, argc, argv, args, req);
    return status != PARSED ? status : run(cmd, req);
}

}  // namespace

int cmd_clsf(int argc, char** argv) { return run_command(clsf_command, argc, argv); }
int cmd_nc(int argc, char** argv) { return run_command(nc_command, argc, argv); }
