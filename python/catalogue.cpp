// qiv.machines, qiv.machine and the row they give, qiv.Machine; the machines file's errors.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <pybind11/stl.h>

#include "bindings.h"
#include "host_path.h"
#include "machines_file.h"

namespace {

// Set once, when the module is imported.
PyObject* machines_file_error = nullptr;

// "FILE:LINE:COLUMN: problem", as the reader writes it for file_name.
[[noreturn]] void raise_machines_file_error(const std::string& message, const std::string& file_name) {
    long line = 0, column = 0;
    std::string problem = message;
    if (message.compare(0, file_name.size() + 1, file_name + ":") == 0) {
        const char* p = message.c_str() + file_name.size() + 1;
        char* end = nullptr;
        line = std::strtol(p, &end, 10);
        // Each strtol leaves end on the first character after the digits, which is where the next
        // separator is looked for.
        if (*end == ':') column = std::strtol(end + 1, &end, 10);
        if (end[0] == ':' && end[1] == ' ') problem = end + 2;
    }
    // The exception is built as an object first so that the attributes can be set on it before it
    // is raised. Borrowing leaves the static pointer's own reference untouched.
    py::object error = py::reinterpret_borrow<py::object>(machines_file_error)(message);
    error.attr("file") = py::str(file_name.data(), file_name.size());
    error.attr("line") = line;
    error.attr("column") = column;
    error.attr("problem") = problem;
    PyErr_SetObject(machines_file_error, error.ptr());
    throw py::error_already_set();
}

// The file's name as bytes for opening and as text for messages (UTF-8, as qivk shows it).
struct FileName {
    std::string bytes;
    py::object given;
};

// os.fsencode takes a str, bytes or path-like object; its TypeError for anything else reaches the
// script unchanged. The object as given is kept so that an OSError names the file the way the
// script did.
FileName file_name(const py::object& path) {
    py::module_ os = py::module_::import("os");
    return FileName{os.attr("fsencode")(path).cast<std::string>(), path};
}

// Takes the type number rather than the row's model, so the name follows the same type_model
// lookup that the conversions use.
std::string model_name(int kinematic_type) {
    const Model model = type_model(kinematic_type);
    if (model == Model::spherical) return "spherical";
    return is_solver_model(model) ? "machine" : "none";
}

// The name goes through Python's repr, which adds the quotes and escapes what needs escaping.
std::string machine_repr(const Machine& m) {
    return "qiv.Machine(" + std::to_string(m.row.number) + ", " + py::repr(py::str(m.row.name)).cast<std::string>() +
           ", kinematic_type=" + std::to_string(catalogue_type(m.row.model)) + ")";
}

}  // namespace

// An explicit machines_file wins over the environment, which is consulted only for None. With
// neither, the catalogue is listed as constructed and no file is read.
std::vector<MachineRow> catalogue_rows(const py::object& machines_file) {
    Catalogue catalogue;
    py::object path = machines_file;
    if (path.is_none()) {
        const char* variable = std::getenv("QIV_MACHINES");
        if (variable == nullptr || variable[0] == '\0') return machine_rows(catalogue);
        // Decoding this way is undone by os.fsencode in file_name, so the path takes the same
        // route as one given by a script. The call returns a new reference, hence steal, or null
        // with the Python error already set.
        path = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefault(variable));
        if (!path) throw py::error_already_set();
    }
    const FileName name = file_name(path);
    std::string text;
    // Cleared so that a failure which sets no errno is not reported with a stale one; such a
    // failure becomes EIO below. Python picks the OSError subclass from the number, for example
    // FileNotFoundError for ENOENT.
    errno = 0;
    if (!host_path::read_all(std::filesystem::path(name.bytes), text)) {
        if (errno == 0) errno = EIO;
        PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, name.given.ptr());
        throw py::error_already_set();
    }
    std::string problem;
    // The reader and the raiser must get the same name, because the raiser strips exactly that
    // prefix from the problem text.
    if (!read_machines_file(text, name.bytes, catalogue, problem)) raise_machines_file_error(problem, name.bytes);
    return machine_rows(catalogue);
}

MachineRow named_machine(const py::handle& name_or_row, const py::object& machines_file) {
    // A Machine already carries its row, so machines_file is ignored and no file is read.
    if (py::isinstance<Machine>(name_or_row)) return name_or_row.cast<const Machine&>().row;
    const std::vector<MachineRow> rows = catalogue_rows(machines_file);
    int row = -1;
    std::string text;
    // whole_argument turns down a bool, so True ends in the TypeError below instead of naming row
    // 1.
    if (long long number = 0; whole_argument(name_or_row, number)) {
        // The range is tested in long long before narrowing; a huge number cast to int first could
        // wrap onto an existing row. A number outside the range leaves row at -1.
        if (number >= 0 && number < static_cast<long long>(rows.size())) row = static_cast<int>(number);
        text = std::to_string(number);
    } else if (PyUnicode_Check(name_or_row.ptr())) {
        text = name_or_row.cast<std::string>();
        find_machine(rows, text.c_str(), row);
    } else {
        throw py::type_error("machine: a qiv.Machine, a row number or a name, not " +
                             py::str(py::type::handle_of(name_or_row).attr("__name__")).cast<std::string>());
    }
    if (row >= 0) return rows[static_cast<std::size_t>(row)];
    // A number that matched no row is looked up here by its digits, so it gets the same kind of
    // message as a name.
    const std::vector<std::string> nearest = nearest_machine_names(rows, text.c_str());
    std::string names;
    for (const std::string& n : nearest) names += (names.empty() ? "'" : ", '") + n + "'";
    refuse("machine", text, nearest.empty() ? "no such machine; qiv.machines() lists them" : "no such machine; nearest: " + names);
}

// Must run before bind_kinematics, which looks up the Machine class registered here to add its
// methods.
void bind_catalogue(py::module_& module) {
    machines_file_error = PyErr_NewExceptionWithDoc(
        "qiv.MachinesFileError",
        "A machines file that is refused: str() is 'FILE:LINE:COLUMN: problem', as qivk prints it;\n"
        "the attributes file, line, column and problem hold its parts.",
        PyExc_ValueError, nullptr);
    if (machines_file_error == nullptr) throw py::error_already_set();
    // The module gets a reference of its own, so the static pointer stays valid even if a script
    // deletes the attribute. The base class is ValueError, so a script catching that catches this
    // error too.
    module.add_object("MachinesFileError", py::handle(machines_file_error));

    py::class_<MachineRowAxis>(module, "Axis", "One angle field of a catalogue row (REAL_0..REAL_2: A, B, C).")
        .def_readonly("used", &MachineRowAxis::present, "Whether the machine has this axis.")
        .def_readonly("label", &MachineRowAxis::label, "The field's label, e.g. 'A' or 'Theta'.")
        .def_readonly("min", &MachineRowAxis::min, "Lower travel limit, degrees.")
        .def_readonly("max", &MachineRowAxis::max, "Upper travel limit, degrees; min <= angle <= max is inside.")
        .def("__repr__", [](const MachineRowAxis& a) {
            return "qiv.Axis(" + py::repr(py::str(a.label)).cast<std::string>() + ", used=" + (a.present ? "True" : "False") +
                   ", min=" + number_text(a.min) + ", max=" + number_text(a.max) + ")";
        });

    py::class_<Machine>(module, "Machine",
                        "A row of the machine catalogue (qivk machines): its number, name, kinematic type and\n"
                        "axes, and the kinematic core for its model (to_angles, to_vector).")
        .def_property_readonly("number", [](const Machine& m) { return m.row.number; }, "The row number, what qivk -m takes.")
        .def_property_readonly("name", [](const Machine& m) { return m.row.name; })
        .def_property_readonly("kinematic_type", [](const Machine& m) { return catalogue_type(m.row.model); },
                               "0..8 a machine model, 99 spherical coordinates, -1 no kinematics.")
        .def_property_readonly("model", [](const Machine& m) { return model_name(catalogue_type(m.row.model)); },
                               "What to_angles and to_vector run, as qivk solve --format json names it:\n"
                               "'machine' (types 0..8) or 'spherical' (99, and -1, as qivk solve runs it).")
        .def_property_readonly("axes", [](const Machine& m) {
            // make_tuple copies the axes, so the Axis objects a script holds do not point into
            // this row.
            return py::make_tuple(m.row.axes[0], m.row.axes[1], m.row.axes[2]);
        }, "The three angle fields A, B, C (Theta, Phi, r for spherical coordinates), used or not.")
        .def("__repr__", &machine_repr);

    module.def("machines", [](const py::object& machines_file) {
        std::vector<Machine> machines;
        // The returned vector lives until the loop ends and nobody else holds it, so its rows can
        // be moved from.
        for (MachineRow& row : catalogue_rows(machines_file)) machines.push_back(Machine{std::move(row)});
        return machines;
    }, py::arg("machines_file") = py::none(),
               "The catalogue rows, as qivk machines lists them: the built-in ones and those of\n"
               "machines_file (a path; None: the file QIV_MACHINES names, if any). Raises OSError when\n"
               "the file cannot be read and qiv.MachinesFileError when it is refused.");
    module.def("machine", [](const py::object& name_or_row, const py::object& machines_file) {
        return Machine{named_machine(name_or_row, machines_file)};
    }, py::arg("name_or_row"), py::arg("machines_file") = py::none(),
       "The row a script names: a row number, or a name matched as qivk -m matches it (letter case\n"
       "and Latin and Cyrillic look-alikes do not count). ValueError names the nearest rows when\n"
       "there is no such machine.");
}
