// qiv.path: the path analysis of qivk path, over a CL file or NC program or over arrays of CL
// records, its rows as NumPy arrays and its summary as qivk path --json writes it.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bindings.h"
#include "qiv/path.h"
#include "qiv/path_files.h"
#include "qiv/path_report.h"

namespace {

// The refusal text in reading_jobs spells this number out, so the two change together.
constexpr int MAX_JOBS = 256;

// The analysed rows, column by column, as the sink receives them.
struct Columns {
    std::vector<std::int64_t> line;
    std::vector<double> vector;  // i j k per row
    std::vector<double> angles;  // a b c per row
    std::vector<std::int8_t> solution;
    std::vector<std::uint32_t> flags;

    // Vectors and angles are laid end to end: row n takes elements 3n to 3n + 2 of vector, the
    // order in which result_of shapes them as (rows, 3). Each call extends all five columns, so
    // they stay the same length.
    void add(const PathRow& row) {
        line.push_back(row.line);
        vector.insert(vector.end(), row.vector, row.vector + 3);
        angles.insert(angles.end(), row.angles, row.angles + PATH_AXES);
        solution.push_back(static_cast<std::int8_t>(row.solution));
        flags.push_back(row.flags);
    }
};

// Holds Python objects, so it may be made, copied and destroyed only while the GIL is held.
struct PathResult {
    py::object line, vector, angles, solution, flags, summary;
    bool fits = true;
};

// Takes the columns over and moves each vector into its array. It calls into Python, so both
// analyses come here only after their GIL release has ended.
PathResult result_of(Columns&& columns, const PathSummary& summary, bool from_arrays) {
    // Counted before the moves below, since a moved-from vector no longer tells its length.
    const auto rows = static_cast<py::ssize_t>(columns.line.size());
    PathResult r;
    r.line = owning_array(std::move(columns.line), {rows});
    r.vector = owning_array(std::move(columns.vector), {rows, 3});
    r.angles = owning_array(std::move(columns.angles), {rows, PATH_AXES});
    r.solution = owning_array(std::move(columns.solution), {rows});
    r.flags = owning_array(std::move(columns.flags), {rows});
    // The summary is qivk path --json's own text, read back, so the two cannot differ.
    py::dict summary_dict = py::module_::import("json").attr("loads")(path_json(summary));
    // Arrays come from no file, so the entry is None rather than a name.
    if (from_arrays) summary_dict["file"] = py::none();
    r.summary = summary_dict;
    r.fits = summary.fits;
    return r;
}

// The options as qivk path checks its own: the machine first, then the solution against its model.
PathOptions path_options(const MachineRow& machine, const py::object& max_step, const py::object& start,
                         const py::object& solution, bool nc) {
    PathOptions options;
    // The options still hold their defaults here, so a refusal is put down to the machine and
    // names it. The call at the end checks the same machine with the caller's values filled in.
    if (const std::string problem = path_check(machine, options); !problem.empty()) refuse("machine", machine.name, problem);
    if (!max_step.is_none()) {
        options.max_step = number_argument(max_step, "max_step");
        // NaN compares false with everything, so the sign test alone would let it through.
        if (!std::isfinite(options.max_step) || options.max_step < 0)
            refuse("max_step", number_text(options.max_step), "expected a number of degrees, 0 or more");
    }
    if (!start.is_none()) {
        // The conversion takes any iterable, a tuple or a NumPy array as well as a list; Python's
        // own TypeError comes out for anything else.
        const py::list angles(start);
        if (angles.size() != PATH_AXES) refuse("start", "expected 3 angles A B C, got " + std::to_string(angles.size()));
        for (int n = 0; n < PATH_AXES; ++n) {
            options.start[n] = number_argument(angles[static_cast<std::size_t>(n)], "start");
            if (!std::isfinite(options.start[n])) refuse("start", number_text(options.start[n]), "not a finite number");
        }
        // Set only once all three angles have been accepted.
        options.has_start = true;
    }
    if (!solution.is_none()) {
        long long n = 0;
        // The message prints the object as it was passed, because n holds nothing useful when
        // whole_argument has refused it.
        if (!whole_argument(solution, n) || n < 1 || n > PATH_MAX_SOLUTIONS)
            refuse("solution", py::str(solution).cast<std::string>(), "expected 1, 2, 3 or 4");
        if (nc) refuse("solution", std::to_string(n), "clsf only: NC rows have no solutions");
        // The general range was checked above; this is the narrower one of the model. On a model
        // with two solutions, 3 passes the first test and is refused here as outside 1..2.
        if (const int solutions = model_solution_count(machine.model); n > solutions)
            refuse("solution", std::to_string(n),
                   "kinematic type " + std::to_string(solver_type(machine.model)) + " has solutions 1.." + std::to_string(solutions));
        options.solution = static_cast<int>(n);
    }
    if (const std::string problem = path_check(machine, options); !problem.empty()) throw py::value_error(problem);
    return options;
}

int reading_jobs(const py::object& jobs) {
    // 0 leaves the number of threads to path_reading_jobs; a caller cannot pass it, as the range
    // below starts at 1.
    if (jobs.is_none()) return path_reading_jobs(0);
    long long n = 0;
    if (!whole_argument(jobs, n) || n < 1 || n > MAX_JOBS)
        refuse("jobs", py::str(jobs).cast<std::string>(), "expected a whole number of threads from 1 to 256");
    return path_reading_jobs(static_cast<int>(n));
}

// Raises the OSError subclass that fits the error number, FileNotFoundError for ENOENT for
// example, with the caller's own object as its filename. An error of 0 becomes EIO, so that a
// failure without a number does not read as success. The GIL must be held.
[[noreturn]] void raise_os_error(int error, const py::object& file) {
    errno = error != 0 ? error : EIO;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, file.ptr());
    throw py::error_already_set();
}

PathResult analyse_file(const MachineRow& machine, const PathOptions& options, const py::object& file, bool nc,
                        int jobs) {
    // os.fsencode takes str, bytes and path objects alike and gives the bytes the file system
    // knows the file by.
    const std::string name = py::module_::import("os").attr("fsencode")(file).cast<std::string>();
    // Binary mode hands the reader the file's bytes unchanged on every platform.
    std::FILE* input = std::fopen(name.c_str(), "rb");
    if (input == nullptr) raise_os_error(errno, file);
    Columns columns;
    PathSummary summary;
    ConversionResult read;
    int read_error = 0;
    {
        // Other Python threads run during the analysis. Nothing in this block may touch a Python
        // object, which is why the sink fills plain vectors and errors are only noted here, then
        // raised after it.
        py::gil_scoped_release released;
        const PathSink sink = [&columns](const PathRow& row) { columns.add(row); };
        // Cleared so that a number left by some earlier call is not reported as this file's read
        // error.
        errno = 0;
        read = nc ? analyse_nc_file(input, machine, options, jobs, sink, summary)
                  : analyse_clsf_file(input, machine, options, jobs, sink, summary);
        // Saved at once: fclose and taking the GIL back can both change errno.
        read_error = errno;
        std::fclose(input);
    }
    // Any status but done counts as a failed read, and the rows collected so far are dropped.
    if (read.status != ConversionStatus::done) raise_os_error(read_error, file);
    summary.file = name;
    return result_of(std::move(columns), summary, false);
}

using InputArray = py::array_t<double, py::array::forcecast>;

PathResult analyse_arrays(const MachineRow& machine, const PathOptions& options, const py::sequence& pair) {
    if (pair.size() != 2) throw py::type_error("source: a (points, vectors) pair of (N, 3) arrays");
    // Integers and nested lists are converted to double; an array that already holds doubles is
    // used as it is.
    const InputArray points = InputArray::ensure(pair[0]);
    const InputArray vectors = InputArray::ensure(pair[1]);
    if (!points || !vectors) throw py::error_already_set();
    // Vectors come first because their row count is what points is measured against. The number of
    // dimensions is tested before shape(1), which throws when there is no such dimension.
    if (vectors.ndim() != 2 || vectors.shape(1) != 3)
        refuse("vectors", "expected an array of shape (N, 3), got " + shape_text(vectors));
    // With vectors of shape (5, 3), points of shape (4, 3) are refused with "expected an array of
    // shape (5, 3) as vectors, got (4, 3)".
    if (points.ndim() != 2 || points.shape(1) != 3 || points.shape(0) != vectors.shape(0))
        refuse("points", "expected an array of shape (" + std::to_string(vectors.shape(0)) + ", 3) as vectors, got " +
                             shape_text(points));
    // These views skip the bounds check on each access, so they depend on the shapes checked
    // above. They also need no GIL to read, which the analysis below makes use of.
    const auto p = points.unchecked<2>();
    const auto v = vectors.unchecked<2>();
    static const char* const names[2][3] = {{"x", "y", "z"}, {"i", "j", "k"}};
    // All values are checked before the analysis starts, while the GIL is still held, because
    // number_text calls Python.
    for (py::ssize_t n = 0; n < v.shape(0); ++n) {
        // Columns 0 to 2 are the point and 3 to 5 the vector. For c = 4 in row 7, c / 3 and c % 3
        // are both 1, so the message begins "vectors[7]: j".
        for (int c = 0; c < 6; ++c) {
            const double value = c < 3 ? p(n, c) : v(n, c - 3);
            if (!std::isfinite(value))
                refuse(std::string(c < 3 ? "points" : "vectors") + "[" + std::to_string(n) + "]: " + names[c / 3][c % 3],
                       number_text(value), "not a finite number");
        }
    }
    Columns columns;
    PathSummary summary;
    {
        py::gil_scoped_release released;
        // The sink writes to columns by reference, so columns is declared before the analysis and
        // outlives it.
        PathAnalysis analysis(machine, options, [&columns](const PathRow& row) { columns.add(row); });
        for (py::ssize_t n = 0; n < v.shape(0); ++n) {
            PathRecord record;
            // Counted from 1 like a file's lines: path_json writes a line of 0 as null, so row 0
            // could not be reported as the place of a flag.
            record.line = static_cast<long>(n + 1);
            for (int c = 0; c < 3; ++c) record.vector[c] = v(n, c);
            analysis.add(record);
        }
        // Columns are handed on only after finish(), which closes the analysis and yields the
        // summary.
        summary = analysis.finish();
    }
    return result_of(std::move(columns), summary, true);
}

// Checks run from the general to the particular: the machine, the kind, the options, then the
// source. A bad option is therefore reported before any file is opened or array converted.
PathResult path(const py::object& machine_arg, const py::object& source, const py::object& max_step,
                const py::object& start, const py::object& solution, const std::string& kind, const py::object& jobs,
                const py::object& machines_file) {
    const MachineRow machine = named_machine(machine_arg, machines_file);
    if (kind != "clsf" && kind != "nc") refuse("kind", kind, "must be 'clsf' or 'nc'");
    const bool nc = kind == "nc";
    // A place is kept here for the options the engine gains (a pole cone, say): each is taken only
    // once PathOptions has it, so that a script never passes a value the analysis ignores.
    const PathOptions options = path_options(machine, max_step, start, solution, nc);
    // Tested before the sequence check because str and bytes are sequences too: a path of two
    // characters would otherwise be taken for a pair. Path objects are recognised by __fspath__.
    const bool is_file = py::isinstance<py::str>(source) || py::isinstance<py::bytes>(source) ||
                         py::hasattr(source, "__fspath__");
    if (is_file) return analyse_file(machine, options, source, nc, reading_jobs(jobs));
    if (!py::isinstance<py::sequence>(source))
        throw py::type_error("source: a CL file's path or a (points, vectors) pair of (N, 3) arrays");
    if (nc) refuse("kind", kind, "an NC program is read from its file; arrays are CL records");
    return analyse_arrays(machine, options, source.cast<py::sequence>());
}

}  // namespace

// The flag constants and names are made from the engine's own table, so a kind added there appears
// in Python without a change here. PathResult is registered before path, so that the signature
// pybind11 writes for path shows the Python name.
void bind_path(py::module_& module) {
    for (int bit = 0; bit < PATH_FLAG_KINDS; ++bit) {
        std::string name = std::string("FLAG_") + PATH_FLAG_NAMES[bit];
        // toupper is undefined for negative values, hence the cast to unsigned char first.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The flag at position n has the value 1 << n, so the third name gets 4.
        module.attr(name.c_str()) = 1u << bit;
    }
    py::tuple names(PATH_FLAG_KINDS);
    // A name's index in the tuple is its bit position, so scripts can go from one to the other.
    for (int bit = 0; bit < PATH_FLAG_KINDS; ++bit) names[static_cast<std::size_t>(bit)] = PATH_FLAG_NAMES[bit];
    module.attr("FLAG_NAMES") = names;
    module.def("flag_names", [](unsigned flags) { return path_flag_names(flags); }, py::arg("flags"),
               "A row's flags as qivk path --csv names them: 'limit+jump', '' for none.");

    // No constructor is bound, so Python code receives these objects but cannot make them, and the
    // attributes cannot be reassigned.
    py::class_<PathResult>(module, "PathResult",
                           "What qiv.path found: one entry per row in file order, and the summary.")
        .def_readonly("line", &PathResult::line, "(N,) int64: the row's line in the file (arrays: row index + 1).")
        .def_readonly("vector", &PathResult::vector, "(N, 3) float64: i, j, k as read.")
        .def_readonly("angles", &PathResult::angles,
                      "(N, 3) float64: the chosen A, B, C in degrees; 0 for an axis the machine lacks.")
        .def_readonly("solution", &PathResult::solution,
                      "(N,) int8: 1..4, the solution the angles are a form of; 0 for NC rows.")
        .def_readonly("flags", &PathResult::flags, "(N,) uint32: FLAG_* bits.")
        .def_readonly("summary", &PathResult::summary, "The summary, the dict qivk path --json writes.")
        .def_readonly("fits", &PathResult::fits, "No row is flagged limit or orientation (qivk path's exit status 0).")
        .def("__len__", [](const PathResult& r) { return py::len(r.line); })
        .def("__repr__", [](const PathResult& r) {
            return "<qiv.PathResult: " + std::to_string(py::len(r.line)) + " rows, " + (r.fits ? "fits" : "does not fit") + ">";
        });

    // Everything after source is keyword-only, so options can be added or reordered without
    // breaking calls.
    module.def("path", &path, py::arg("machine"), py::arg("source"), py::kw_only(), py::arg("max_step") = py::none(),
               py::arg("start") = py::none(), py::arg("solution") = py::none(), py::arg("kind") = "clsf",
               py::arg("jobs") = py::none(), py::arg("machines_file") = py::none(),
               "The path analysis of qivk path on one machine (a qiv.Machine, a row number or a name).\n"
               "source: a CL file's path, read as qivk path clsf reads it (kind='nc': an NC program, as\n"
               "qivk path nc), or a (points, vectors) pair of (N, 3) arrays, one CL record per row.\n"
               "max_step: a step of any axis above it is a jump (None: 10 degrees); start: the A, B, C the\n"
               "machine stands at before the first row; solution: only that solution's forms are\n"
               "candidates; jobs: threads reading a file (None: the cores, at most 4).\n"
               "Returns a qiv.PathResult. ValueError for bad values, OSError when the file cannot be read.");
}
