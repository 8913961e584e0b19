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
#include "machine_rows.h"
#include "output_file.h"
#include "platform.h"
#include "qiv/path.h"
#include "qiv/path_files.h"
#include "qiv/path_report.h"

namespace {

constexpr const char* COMMAND = "qivk path";
constexpr int EXIT_DOES_NOT_FIT = 3;
constexpr int MAX_JOBS = 256;

enum class Kind { clsf, nc };

// The outputs in the order they are written; --csv and --json may go to standard output.
enum OutputKind { CSV, JSON, SVG, HTML, OUTPUT_KINDS };
constexpr const char* output_options[OUTPUT_KINDS] = {"--csv", "--json", "--svg", "--html"};

struct Request {
    Kind kind = Kind::clsf;
    int row = 0;
    PathMachine machine;  // the row, from the catalogue in use (built-in rows and the machines file's)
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
    "jump (an axis moves more than --max-step), pole (tool along Z: C kept), and for NC comment\n"
    "(an A, B or C word inside a comment, which the conversion reads as a word).";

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
    if (fs::equivalent(file_path(a), file_path(b), error) && !error) return true;
    return fs::absolute(file_path(a), error).lexically_normal() == fs::absolute(file_path(b), error).lexically_normal();
}

// PARSED when the request is complete, otherwise the exit status (help printed or bad usage).
int parse_request(int argc, char** argv, Request& req) {
    std::string machine, max_step, solution, jobs;
    std::string outputs[OUTPUT_KINDS];
    std::vector<std::string> start, operands;
    Grammar grammar(COMMAND,
                    "clsf|nc -m MACHINE FILE [--csv PATH|-] [--json PATH|-] [--svg PATH]\n"
                    "                 [--html PATH] [--max-step DEG] [--start A B C] [--solution N] [-j N]",
                    DESCRIPTION);
    CLI::Option* machine_option = grammar.machine(machine,
        "a catalogue row with a machine model, by number or by name\n"
        "(see 'qivk machines'); its axes' travel limits are checked");
    CLI::Option* output_option[OUTPUT_KINDS] = {
        grammar.option("--csv", outputs[CSV], "PATH|-",
                       "the rows: line,i,j,k,a,b,c,solution,flags ('-': standard\n"
                       "output, instead of the summary)"),
        grammar.option("--json", outputs[JSON], "PATH|-", "the summary as one JSON object ('-': standard output)"),
        grammar.option("--svg", outputs[SVG], "PATH", "the picture: one panel per axis along the rows"),
        grammar.option("--html", outputs[HTML], "PATH", "a page with the summary, the picture and the flagged rows"),
    };
    CLI::Option* step_option = grammar.option("--max-step", max_step, "DEG",
        "a step of any axis above DEG degrees is a jump (default 10)");
    CLI::Option* start_option = grammar.values("--start", start, 3, "A B C",
        "the machine stands at A B C before the first row: that\n"
        "move counts, and a first row along Z keeps this C");
    CLI::Option* solution_option = grammar.option("--solution", solution, "N",
        "clsf: only solution N's forms are candidates, as a\n"
        "controller told always to take solution N");
    CLI::Option* jobs_option = grammar.option("-j,--jobs", jobs, "N",
        "solve the records on N threads (at most 8 are used; default:\n"
        "the cores, at most 4); the result is the same whatever N is");
    grammar.operands(operands, "clsf|nc FILE", "what FILE is: a CLSF file or an NC program; then FILE");
    grammar.footer(FOOTER);
    if (int status = EXIT_USAGE; !grammar.parse(argc, argv, status)) return status;

    if (operands.empty()) return grammar.usage_error("clsf|nc", "required");
    if (operands[0] == "clsf") req.kind = Kind::clsf;
    else if (operands[0] == "nc") req.kind = Kind::nc;
    else return grammar.usage_error("clsf|nc", operands[0], "must be 'clsf' or 'nc'");
    if (machine_option->count() == 0) return grammar.usage_error("-m", "required");
    if (int status = EXIT_USAGE; !grammar.machine_row(machine, req.row, status)) return status;
    if (operands.size() < 2) return grammar.usage_error("FILE", "required");
    if (operands.size() > 2) return grammar.usage_error("FILE", operands[2], "one only, this is a second");
    req.file = operands[1];

    for (int k = 0; k < OUTPUT_KINDS; ++k) {
        if (output_option[k]->count() == 0) continue;
        const std::string& path = outputs[k];
        const bool may_be_stdout = k == CSV || k == JSON;
        if (path.empty()) return grammar.usage_error(output_options[k], path, may_be_stdout ? "needs a path or '-'" : "needs a path");
        if (!may_be_stdout && path == STANDARD_OUTPUT_NAME)
            return grammar.usage_error(output_options[k], path, "needs a path; only --csv and --json go to standard output");
        for (int earlier = 0; earlier < k; ++earlier) {
            if (!req.outputs[earlier]) continue;
            const std::string& other = *req.outputs[earlier];
            if (path == STANDARD_OUTPUT_NAME && other == STANDARD_OUTPUT_NAME)
                return grammar.usage_error(std::string(output_options[earlier]) + " - and " + output_options[k] + " -",
                                           "give one, not both");
            if (path != STANDARD_OUTPUT_NAME && other != STANDARD_OUTPUT_NAME && same_destination(path, other))
                return grammar.usage_error(output_options[k], path, std::string("the same file as ") + output_options[earlier]);
        }
        req.outputs[k] = path;
    }
    if (step_option->count() != 0 &&
        (!parse_finite(max_step.c_str(), req.options.max_step) || req.options.max_step < 0))
        return grammar.usage_error("--max-step", max_step, "expected a number of degrees, 0 or more");
    if (start_option->count() != 0) {
        for (int n = 0; n < PATH_AXES; ++n)
            if (!parse_finite(start[n].c_str(), req.options.start[n]))
                return grammar.usage_error("--start", start[n], "not a finite number");
        req.options.has_start = true;
    }
    if (solution_option->count() != 0) {
        if (!whole_number(solution, 1, PATH_MAX_SOLUTIONS, req.options.solution))
            return grammar.usage_error("--solution", solution, "expected 1, 2, 3 or 4");
        if (req.kind == Kind::nc) return grammar.usage_error("--solution", solution, "clsf only: NC rows have no solutions");
    }
    req.jobs = 0;
    if (jobs_option->count() != 0 && !whole_number(jobs, 1, MAX_JOBS, req.jobs))
        return grammar.usage_error("-j", jobs, "expected a whole number of threads from 1 to 256");
    req.jobs = path_reading_jobs(req.jobs);

    // The machine first, then the solution against the machine's model.
    req.machine = path_machine(grammar.rows()[static_cast<std::size_t>(req.row)]);
    const PathMachine& m = req.machine;
    PathOptions machine_only = req.options;
    machine_only.solution = 0;
    if (const std::string problem = path_check(m, machine_only); !problem.empty())
        return grammar.usage_error("-m", machine, problem);
    if (const int solutions = path_solution_count(m.model); req.options.solution > solutions)
        return grammar.usage_error("--solution", solution,
                                   "kinematic type " + std::to_string(m.model) + " has solutions 1.." + std::to_string(solutions));
    if (const std::string problem = path_check(m, req.options); !problem.empty()) return grammar.failure(problem);
    return PARSED;
}

int failure(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", COMMAND, message.c_str());
    return EXIT_FAILED;
}

int run(const Request& req) {
    const PathMachine& machine = req.machine;
    // Every output is opened before the input is read, so that a destination that cannot be
    // written fails at once, not after a long file.
    OutputFile files[OUTPUT_KINDS];
    bool summary_on_stdout = true;
    for (int k = 0; k < OUTPUT_KINDS; ++k) {
        if (!req.outputs[k]) continue;
        std::string error;
        if (!files[k].open(*req.outputs[k], error)) return failure(error);
        if (files[k].to_standard_output()) summary_on_stdout = false;
    }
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
    for (OutputFile& file : files) {
        std::string error;
        if (file.is_open() && !file.finish(error)) return failure(error);
    }
    for (OutputFile& file : files) {
        std::string error;
        if (!file.place(error)) return failure(error);
    }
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
    // An output that names the input would replace it.
    for (int k = 0; k < OUTPUT_KINDS; ++k) {
        if (req.outputs[k] && *req.outputs[k] != STANDARD_OUTPUT_NAME && same_destination(*req.outputs[k], req.file))
            return failure(std::string(output_options[k]) + " '" + *req.outputs[k] + "' is the input file; it is never overwritten");
    }
    return run(req);
}
