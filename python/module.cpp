// The module qiv._core, which the package qiv re-exports: each part binds itself, in the order
// their classes are needed.
#include "bindings.h"

#ifndef QIV_VERSION
#  error "QIV_VERSION must be defined (the project's version)"
#endif

// Throws rather than returns, and callers such as path_options rely on that: what follows a call
// runs only on accepted values. A max_step of -1 gives "max_step '-1.0': expected a number of
// degrees, 0 or more".
void refuse(const std::string& what, const std::string& value, const std::string& problem) {
    throw py::value_error(what + " '" + value + "': " + problem);
}

void refuse(const std::string& what, const std::string& problem) { throw py::value_error(what + ": " + problem); }

// Python's repr gives the shortest digits that read back as the same number, so 0.1 shows as 0.1.
// It needs the GIL.
std::string number_text(double value) { return py::repr(py::float_(value)).cast<std::string>(); }

std::string shape_text(const py::array& array) {
    std::string text = "(";
    for (py::ssize_t d = 0; d < array.ndim(); ++d) text += (d == 0 ? "" : ", ") + std::to_string(array.shape(d));
    // A one-dimensional shape gets Python's trailing comma: (5,) beside (4, 2).
    return text + (array.ndim() == 1 ? ",)" : ")");
}

double number_argument(const py::handle& value, const std::string& what) {
    const double number = PyFloat_AsDouble(value.ptr());
    // -1.0 is also a legitimate value, so only a pending Python error marks a failure.
    if (number == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        throw py::type_error(what + ": a number, not " +
                             py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
    }
    return number;
}

bool whole_argument(const py::handle& value, long long& number) {
    // Python's bool is an int, so True would otherwise pass as 1. A float such as 2.0 has no
    // __index__ and is refused too.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) return false;
    number = PyLong_AsLongLong(value.ptr());
    if (number == -1 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
    }
    return true;
}

PYBIND11_MODULE(_core, module) {
    module.doc() = "The compiled part of the package qiv; import qiv instead.";
    module.attr("__version__") = QIV_VERSION;
    bind_catalogue(module);
    bind_kinematics(module);
    bind_path(module);
}
