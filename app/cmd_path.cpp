// qivk path: the angles a machine takes along a whole CLSF path or NC program, whether they stay
// inside its travel limits, and where an axis flips or rewinds; for people (the summary), for
// scripts (CSV rows, the JSON summary, the exit status) and to look at (the picture, the page).
// Like qivk solve, it calls the analysis and its writers directly, not the module's dialog.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "machine_row.h"
#include "platform.h"
#include "qiv/path.h"
#include "qiv/path_files.h"
#include "qiv/path_report.h"
#include "whole_file.h"

namespace {

constexpr const char* COMMAND = "qivk path";
constexpr int EXIT_DOES_NOT_FIT = 3;
constexpr int MAX_JOBS = 256;

enum class Kind { clsf, nc };

// The outputs in the order they are written; --csv and --json may go to standard output.
enum OutputKind { CSV, JSON, SVG, HTML, OUTPUT_KINDS };
constexpr const char* output_options[OUTPUT_KINDS] = {"--csv", "--json", "--svg", "--html"};
constexpr const char* STANDARD_OUTPUT_NAME = "-";

struct Request {
    Kind kind = Kind::clsf;
    int row = 0;
    MachineRow machine;   // the row, from the catalogue in use (built-in rows and the machines file's)
    std::string file;
    std::optional<std::string> outputs[OUTPUT_KINDS];
    PathOptions options;
    int jobs = 1;
};

constexpr const char* DESCRIPTION =
    "Follows a CLSF file's motion records (clsf) or an NC program's lines (nc) on one machine.\n"
    "For CLSF it picks one candidate per record among the solutions' forms within the travel\n"
    "limits, over the whole file at once: least degrees outside the limits, then least travel.\n"
    "Rows are flagged limit (outside the limits), orientation (the tool cannot point that way),\n"
    "jump (an axis moves more than --max-step) and pole (tool along Z: C kept); NC rows are\n"
    "flagged limit and jump only.";

constexpr const char* FOOTER =
    "Prints a summary for people, unless --csv - or --json - puts the rows or the summary on\n"
    "standard output. Each output file is written whole or not at all.\n"
    "Exit status: 0 the path fits (no row flagged limit or orientation), 3 it does not fit,\n"
    "1 FILE cannot be read or an output cannot be written, 2 bad usage. FILE is never modified.";

bool whole_number(const std::string& text, int low, int high, int& value) {
    double number = 0;
    if (!parse_finite(text.c_str(), number) || number != static_cast<int>(number) || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Whether two outputs would land in one file.
bool same_destination(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (files::same_file(file_path(a), file_path(b))) return true;
    return fs::absolute(file_path(a), error).lexically_normal() == fs::absolute(file_path(b), error).lexically_normal();
}

// The arguments as given, and which options were.
struct Typed {
    std::string machine, max_step, solution, jobs;
    std::string outputs[OUTPUT_KINDS];
    std::vector<std::string> start, operands;
    CLI::Option* machine_option = nullptr;
    CLI::Option* output_option[OUTPUT_KINDS] = {};
    CLI::Option* step_option = nullptr;
    CLI::Option* start_option = nullptr;
    CLI::Option* solution_option = nullptr;
    CLI::Option* jobs_option = nullptr;
};

void declare(Grammar& grammar, Typed& t) {
    t.machine_option = grammar.machine(t.machine,
        "a catalogue row with a machine model, by number or by name\n"
        "(see 'qivk machines'); its axes' travel limits are checked");
    t.output_option[CSV] = grammar.option("--csv", t.outputs[CSV], "PATH|-",
        "the rows: line,i,j,k,a,b,c,solution,flags ('-': standard\n"
        "output, instead of the summary)");
    t.output_option[JSON] = grammar.option("--json", t.outputs[JSON], "PATH|-", "the summary as one JSON object ('-': standard output)");
    t.output_option[SVG] = grammar.option("--svg", t.outputs[SVG], "PATH", "the picture: one panel per axis along the rows");
    t.output_option[HTML] = grammar.option("--html", t.outputs[HTML], "PATH", "a page with the summary, the picture and the flagged rows");
    t.step_option = grammar.option("--max-step", t.max_step, "DEG",
        "a step of any axis above DEG degrees is a jump (default 10)");
    t.start_option = grammar.values("--start", t.start, 3, "A B C",
        "the machine stands at A B C before the first row: that\n"
        "move counts, and a first row along Z keeps this C");
    t.solution_option = grammar.option("--solution", t.solution, "N",
        "clsf: only solution N's forms are candidates, as a\n"
        "controller told always to take solution N");
    t.jobs_option = grammar.option("-j,--jobs", t.jobs, "N",
        "solve the records on N threads (at most 8 are used; default:\n"
        "the cores, at most 4); the result is the same whatever N is");
    grammar.operands(t.operands, "clsf|nc FILE", "what FILE is: a CLSF file or an NC program; then FILE");
    grammar.footer(FOOTER);
}

// What FILE is, the machine's row and the file. PARSED, or the usage error's status.
int read_operands(const Grammar& grammar, const Typed& t, Request& req) {
    if (t.operands.empty()) return grammar.usage_error("clsf|nc", "required");
    if (t.operands[0] == "clsf") req.kind = Kind::clsf;
    else if (t.operands[0] == "nc") req.kind = Kind::nc;
    else return grammar.usage_error("clsf|nc", t.operands[0], "must be 'clsf' or 'nc'");
    if (t.machine_option->count() == 0) return grammar.usage_error("-m", "required");
    if (int status = EXIT_USAGE; !grammar.machine_row(t.machine, req.row, status)) return status;
    if (t.operands.size() < 2) return grammar.usage_error("FILE", "required");
    if (t.operands.size() > 2) return grammar.usage_error("FILE", t.operands[2], "one only, this is a second");
    req.file = t.operands[1];
    return PARSED;
}

// The outputs' paths, each on its own. PARSED, or the usage error's status.
int read_outputs(const Grammar& grammar, const Typed& t, Request& req) {
    for (int k = 0; k < OUTPUT_KINDS; ++k) {
        if (t.output_option[k]->count() == 0) continue;
        const std::string& path = t.outputs[k];
        const bool may_be_stdout = k == CSV || k == JSON;
        if (path.empty()) return grammar.usage_error(output_options[k], path, may_be_stdout ? "needs a path or '-'" : "needs a path");
        if (!may_be_stdout && path == STANDARD_OUTPUT_NAME)
            return grammar.usage_error(output_options[k], path, "needs a path; only --csv and --json go to standard output");
        req.outputs[k] = path;
    }
    return PARSED;
}

// The numbers: the largest step, the start, the solution, the threads. PARSED, or the usage
// error's status.
int read_numbers(const Grammar& grammar, const Typed& t, Request& req) {
    if (t.step_option->count() != 0 && (!parse_finite(t.max_step.c_str(), req.options.max_step) || req.options.max_step < 0))
        return grammar.usage_error("--max-step", t.max_step, "expected a number of degrees, 0 or more");
    if (t.start_option->count() != 0) {
        for (int n = 0; n < PATH_AXES; ++n)
            if (!parse_finite(t.start[n].c_str(), req.options.start[n]))
                return grammar.usage_error("--start", t.start[n], "not a finite number");
        req.options.has_start = true;
    }
    if (t.solution_option->count() != 0) {
        if (!whole_number(t.solution, 1, PATH_MAX_SOLUTIONS, req.options.solution))
            return grammar.usage_error("--solution", t.solution, "expected 1, 2, 3 or 4");
        if (req.kind == Kind::nc) return grammar.usage_error("--solution", t.solution, "clsf only: NC rows have no solutions");
    }
    req.jobs = 0;
    if (t.jobs_option->count() != 0 && !whole_number(t.jobs, 1, MAX_JOBS, req.jobs))
        return grammar.usage_error("-j", t.jobs, "expected a whole number of threads from 1 to 256");
    req.jobs = path_reading_jobs(req.jobs);
    return PARSED;
}

// Each argument on its own. PARSED, or the usage error's status.
int read_arguments(const Grammar& grammar, const Typed& t, Request& req) {
    if (int status = read_operands(grammar, t, req); status != PARSED) return status;
    if (int status = read_outputs(grammar, t, req); status != PARSED) return status;
    return read_numbers(grammar, t, req);
}

// The outputs against each other and the input: standard output once, every file once, never
// the input. PARSED, or the usage error's status.
int check_outputs(const Grammar& grammar, const Request& req) {
    for (int k = 0; k < OUTPUT_KINDS; ++k) {
        if (!req.outputs[k]) continue;
        const std::string& path = *req.outputs[k];
        const bool to_stdout = path == STANDARD_OUTPUT_NAME;
        // An output that names the input would replace it.
        if (!to_stdout && same_destination(path, req.file))
            return grammar.usage_error(output_options[k], path, "the input file; it is never overwritten");
        for (int earlier = 0; earlier < k; ++earlier) {
            if (!req.outputs[earlier]) continue;
            const std::string& other = *req.outputs[earlier];
            if (to_stdout && other == STANDARD_OUTPUT_NAME)
                return grammar.usage_error(std::string(output_options[earlier]) + " - and " + output_options[k] + " -",
                                           "give one, not both");
            if (!to_stdout && other != STANDARD_OUTPUT_NAME && same_destination(path, other))
                return grammar.usage_error(output_options[k], path, std::string("the same file as ") + output_options[earlier]);
        }
    }
    return PARSED;
}

// The machine's row, then the options against its model. PARSED, or the status of the refusal.
int check_against_machine(const Grammar& grammar, const Typed& t, Request& req) {
    req.machine = grammar.rows()[static_cast<std::size_t>(req.row)];
    const MachineRow& m = req.machine;
    PathOptions machine_only = req.options;
    machine_only.solution = 0;
    if (const std::string problem = path_check(m, machine_only); !problem.empty())
        return grammar.usage_error("-m", t.machine, problem);
    if (const int solutions = model_solution_count(m.model); req.options.solution > solutions)
        return grammar.usage_error("--solution", t.solution,
                                   "kinematic type " + std::to_string(solver_type(m.model)) + " has solutions 1.." +
                                       std::to_string(solutions));
    if (const std::string problem = path_check(m, req.options); !problem.empty()) return grammar.failure(problem);
    return PARSED;
}

// PARSED when the request is complete, otherwise the exit status (help printed or bad usage).
int parse_request(int argc, char** argv, Request& req) {
    Grammar grammar(COMMAND,
                    "clsf|nc -m MACHINE FILE [--csv PATH|-] [--json PATH|-] [--svg PATH]\n"
                    "                 [--html PATH] [--max-step DEG] [--start A B C] [--solution N] [-j N]",
                    DESCRIPTION);
    Typed typed;
    declare(grammar, typed);
    if (int status = EXIT_USAGE; !grammar.parse(argc, argv, status)) return status;
    if (int status = read_arguments(grammar, typed, req); status != PARSED) return status;
    if (int status = check_outputs(grammar, req); status != PARSED) return status;
    return check_against_machine(grammar, typed, req);
}

int failure(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", COMMAND, message.c_str());
    return EXIT_FAILED;
}

// The outputs' files, opened before the input is read, so that a destination that cannot be
// written fails at once, not after a long file. False with the failure printed.
bool open_outputs(const Request& req, files::WholeFile (&files)[OUTPUT_KINDS], bool& summary_on_stdout) {
    summary_on_stdout = true;
    for (int k = 0; k < OUTPUT_KINDS; ++k) {
        if (!req.outputs[k]) continue;
        const std::string& destination = *req.outputs[k];
        if (destination == STANDARD_OUTPUT_NAME) {
            files[k].open_standard_output(true);
            summary_on_stdout = false;
        } else if (!files[k].open(file_path(destination))) {
            failure(write_failure(destination, files[k].failure()));
            return false;
        }
    }
    return true;
}

int run(const Request& req) {
    const MachineRow& machine = req.machine;
    files::WholeFile files[OUTPUT_KINDS];
    bool summary_on_stdout = true;
    if (!open_outputs(req, files, summary_on_stdout)) return EXIT_FAILED;
    std::FILE* input = open_file(req.file, "rb");
    if (input == nullptr) return failure("cannot read '" + req.file + "': " + std::strerror(open_error(req.file, errno)));

    std::unique_ptr<PathCsvWriter> csv;
    if (files[CSV].is_open())
        csv = std::make_unique<PathCsvWriter>(machine, [&](std::string_view bytes) { return files[CSV].write(bytes); });
    std::unique_ptr<PathSamples> samples;
    if (files[SVG].is_open() || files[HTML].is_open()) samples = std::make_unique<PathSamples>(machine, req.options.max_step);
    PathSink sink = [&](const PathRow& row) {
        if (csv) csv->add(row);
        if (samples) samples->add(row);
    };

    PathSummary summary;
    errno = 0;
    const ConversionResult read = req.kind == Kind::clsf
                                      ? analyse_clsf_file(input, machine, req.options, req.jobs, sink, summary)
                                      : analyse_nc_file(input, machine, req.options, req.jobs, sink, summary);
    const int read_error = errno;
    std::fclose(input);
    if (read.status != ConversionStatus::done)
        return failure("cannot read '" + req.file + "': " + (read_error != 0 ? std::strerror(read_error) : "reading failed"));
    summary.file = req.file;

    if (csv) csv->finish();
    if (files[JSON].is_open()) files[JSON].write(path_json(summary));
    if (files[SVG].is_open()) files[SVG].write(path_svg(summary, *samples));
    if (files[HTML].is_open()) files[HTML].write(path_page(summary, *samples));
    // All or nothing: no output takes its place unless every one was written whole.
    for (int k = 0; k < OUTPUT_KINDS; ++k)
        if (files[k].is_open() && !files[k].finish()) return failure(write_failure(*req.outputs[k], files[k].failure()));
    for (int k = 0; k < OUTPUT_KINDS; ++k)
        if (req.outputs[k] && !files[k].place()) return failure(write_failure(*req.outputs[k], files[k].failure()));
    if (summary_on_stdout) {
        const std::string text = path_summary_text(summary);
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (finish_output(COMMAND) != EXIT_DONE) return EXIT_FAILED;
    }
    return summary.fits ? EXIT_DONE : EXIT_DOES_NOT_FIT;
}

}  // namespace

int cmd_path(int argc, char** argv) {
    Request req;
    if (int status = parse_request(argc, argv, req); status != PARSED) return status;
    return run(req);
}
