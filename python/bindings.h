// What the parts of the Python module share: each part binds its own functions (bind_*), over
// the catalogue rows a script names and the errors every part raises the same way.
#ifndef QIV_PYTHON_BINDINGS_H
#define QIV_PYTHON_BINDINGS_H

#include <memory>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "machine_row.h"

namespace py = pybind11;

void bind_catalogue(py::module_& module);
void bind_kinematics(py::module_& module);
void bind_path(py::module_& module);

// A catalogue row as a script holds it: qiv.Machine.
struct Machine {
    MachineRow row;
};

// The catalogue rows in use: the built-in ones and those of machines_file (a path, or None for
// QIV_MACHINES when it is set, as qivk reads it). OSError when the file cannot be read,
// qiv.MachinesFileError when it is refused.
std::vector<MachineRow> catalogue_rows(const py::object& machines_file);

// The row a script names: a qiv.Machine, a row number, or a name matched as qivk -m matches it.
// ValueError with qivk's wording when there is no such row.
MachineRow named_machine(const py::handle& name_or_row, const py::object& machines_file);

// ValueError("WHAT 'VALUE': problem"), the wording of qivk's usage errors with the parameter's
// name for the option's.
[[noreturn]] void refuse(const std::string& what, const std::string& value, const std::string& problem);
[[noreturn]] void refuse(const std::string& what, const std::string& problem);

// A number as a script wrote it, for messages: repr()'s digits ('nan', 'inf', '10.0').
std::string number_text(double value);

// An array's shape as Python writes it: "(5, 2)", "(3,)".
std::string shape_text(const py::array& array);

// A number argument (a float, an int or anything with __float__); TypeError naming what otherwise.
double number_argument(const py::handle& value, const std::string& what);

// A whole-number argument (an int or anything with __index__, not a bool); false otherwise.
bool whole_argument(const py::handle& value, long long& number);

// A NumPy array that owns values, without copying them.
template <class T>
py::array_t<T> owning_array(std::vector<T>&& values, std::vector<py::ssize_t> shape) {
    auto* held = new std::vector<T>(std::move(values));
    py::capsule owner(held, [](void* p) { delete static_cast<std::vector<T>*>(p); });
    return py::array_t<T>(std::move(shape), held->data(), owner);
}

#endif
