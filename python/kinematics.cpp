// The kinematic core over arrays: Machine.to_angles and to_vector, qiv.solve for a bare kinematic
// type, the spherical transform. One call of the core per row, as qivk solve makes it (no dialog
// corrections, no limit tests), with the interpreter released while the rows are solved.
#include <cmath>
#include <cstring>
#include <string>

#include "bindings.h"
#include "kinematics.h"
#include "qiv/path.h"

namespace {

using InputArray = py::array_t<double, py::array::forcecast>;

// What a kinematic type runs, read as qivk solve reads --type and a row's type.
struct Conversion {
    int type = 0;
    bool spherical = false;
    // Sizes the result of to_angles; to_vector has no use for it.
    int solutions = 1;  // to angles
};

// The spherical case is settled before the count is asked for, since its single solution is fixed
// here. For the other models a count of 0 means there is nothing to run, and refusing it here
// keeps an array without solutions from being built.
Conversion conversion(int kinematic_type) {
    const Model model = type_model(kinematic_type);
    if (model == Model::spherical) return Conversion{kinematic_type, true, 1};
    const int solutions = model_solution_count(model);
    if (solutions == 0)
        refuse("kinematic_type", std::to_string(kinematic_type),
               "no model; 0..8 a machine model, 99 or negative the spherical transform");
    return Conversion{kinematic_type, false, solutions};
}

const char* const VECTOR_NAMES[3] = {"i", "j", "k"};
const char* const ANGLE_NAMES[3] = {"A", "B", "C"};
const char* const SPHERICAL_NAMES[3] = {"Theta", "Phi", "r"};

// The rows of an (N, 3) array, or of one (3,) row, read in place whatever their strides.
struct Rows {
    // A byte pointer, because NumPy strides count bytes and may be negative, as in a reversed
    // view. It borrows the array's memory, so the array must outlive the Rows.
    const char* data = nullptr;
    py::ssize_t count = 0;
    py::ssize_t row_stride = 0;
    py::ssize_t column_stride = 0;
    bool single = false;  // a (3,) array: the result has no row axis either

    double at(py::ssize_t row, int column) const {
        double value;
        // memcpy reads the double at any address, aligned or not. In a plain C-ordered (N, 3)
        // array the strides are 24 and 8, so row 2, column 1 lies at byte 56.
        std::memcpy(&value, data + row * row_stride + column * column_stride, sizeof value);
        return value;
    }
};

// Only the shape is checked here; the values are checked while solving. A (3,) array keeps row
// stride 0, which serves because its only row is 0. A (3, 3) array is three rows, and (0, 3) is
// accepted and gives an empty result.
Rows rows_of(const InputArray& values, const char* what) {
    Rows rows;
    rows.data = reinterpret_cast<const char*>(values.data());
    if (values.ndim() == 1 && values.shape(0) == 3) {
        rows.count = 1;
        rows.column_stride = values.strides(0);
        rows.single = true;
        return rows;
    }
    if (values.ndim() != 2 || values.shape(1) != 3)
        refuse(what, "expected an array of shape (N, 3) or (3,), got " + shape_text(values));
    rows.count = values.shape(0);
    rows.row_stride = values.strides(0);
    rows.column_stride = values.strides(1);
    return rows;
}

// The first row with a value that is not finite.
struct NotFinite {
    // Stays -1 when every value is finite, which is what the callers test.
    py::ssize_t row = -1;
    int column = 0;
    double value = 0.0;
};

// For NaN in the second column of row 4 the message reads "vectors[4]: j 'nan': not a finite
// number"; for a single (3,) row the index is left out.
[[noreturn]] void refuse_not_finite(const NotFinite& bad, const Rows& rows, const char* what, const char* const* names) {
    const std::string where = rows.single ? what : std::string(what) + "[" + std::to_string(bad.row) + "]";
    refuse(where + ": " + names[bad.column], number_text(bad.value), "not a finite number");
}

// Hands each row to solve_row in order, the interpreter released (other threads run meanwhile),
// up to the first row with a value that is not finite, which it returns (row -1: none).
template <class SolveRow>
NotFinite solve_rows(const Rows& rows, SolveRow&& solve_row) {
    // No Python object may be touched until this goes out of scope, so solve_row must work on
    // plain memory only. That is also why a bad value is returned instead of raised: the caller
    // raises once the interpreter is held again.
    py::gil_scoped_release released;
    for (py::ssize_t n = 0; n < rows.count; ++n) {
        double value[3];
        for (int c = 0; c < 3; ++c) {
            value[c] = rows.at(n, c);
            // Tested before the row is solved, so the core never sees NaN or infinity from here.
            // Rows before the bad one have been written by then, but the caller raises and drops
            // the whole result.
            if (!std::isfinite(value[c])) return NotFinite{n, c, value[c]};
        }
        solve_row(n, value);
    }
    return NotFinite{};
}

py::array to_angles(const Conversion& conv, const InputArray& vectors) {
    const Rows rows = rows_of(vectors, "vectors");
    // Doubles per input row: with 2 solutions of 3 angles it is 6, so row 5 starts at element 30.
    // The new array is contiguous, which makes this plain offset valid.
    const int slots = conv.solutions * SOLUTION_ANGLE_COUNT;
    py::array_t<double> out(rows.single ? std::vector<py::ssize_t>{conv.solutions, SOLUTION_ANGLE_COUNT}
                                        : std::vector<py::ssize_t>{rows.count, conv.solutions, SOLUTION_ANGLE_COUNT});
    // Taken while the interpreter is still held; the loop then writes through the bare pointer.
    double* angles_out = out.mutable_data();
    const NotFinite bad = solve_rows(rows, [&](py::ssize_t n, const double (&v)[3]) {
        ToolAxis axis{v[0], v[1], v[2]};
        // Zeroed for each row, so nothing of the previous row's solutions can carry over.
        AngleSet angles{};
        if (conv.spherical) spherical_transform(TO_ANGLES, angles, axis);
        else solve_kinematics_first(conv.type, TO_ANGLES, conv.solutions, angles, axis);
        // Copies only the solutions the model has, which lie first in slot, one after another.
        std::memcpy(angles_out + n * slots, angles.slot, sizeof(double) * static_cast<std::size_t>(slots));
    });
    if (bad.row >= 0) refuse_not_finite(bad, rows, "vectors", VECTOR_NAMES);
    return out;
}

py::array to_vector(const Conversion& conv, const InputArray& angle_rows) {
    const Rows rows = rows_of(angle_rows, "angles");
    py::array_t<double> out(rows.single ? std::vector<py::ssize_t>{3} : std::vector<py::ssize_t>{rows.count, 3});
    double* vectors_out = out.mutable_data();
    const NotFinite bad = solve_rows(rows, [&](py::ssize_t n, const double (&v)[3]) {
        AngleSet angles{};
        // The three input angles go in as the first solution; the remaining slots stay 0.
        for (int c = 0; c < 3; ++c) angles.slot[c] = v[c];
        ToolAxis axis{0.0, 0.0, 0.0};
        if (conv.spherical) spherical_transform(TO_VECTOR, angles, axis);
        else solve_kinematics(conv.type, TO_VECTOR, angles, axis);
        vectors_out[3 * n] = axis.i;
        vectors_out[3 * n + 1] = axis.j;
        vectors_out[3 * n + 2] = axis.k;
    });
    // The columns are named by what they mean for the conversion, so a bad first angle is reported
    // as Theta for spherical coordinates and as A for a machine.
    if (bad.row >= 0) refuse_not_finite(bad, rows, "angles", conv.spherical ? SPHERICAL_NAMES : ANGLE_NAMES);
    return out;
}

// The spherical transform's (N, 1, 3) without its solution axis.
py::array one_solution(py::array angles) {
    std::vector<py::ssize_t> shape(angles.shape(), angles.shape() + angles.ndim());
    // Counting from the end serves both shapes: (N, 1, 3) becomes (N, 3), and (1, 3) from a single
    // row becomes (3,). The axis removed must have length 1, or the reshape fails because the
    // element counts differ.
    shape.erase(shape.end() - 2);
    return angles.reshape(shape);
}

// The kinematic type is checked first, then to, then the shape of values, so a call with several
// mistakes is told of them in that order.
py::array solve(int kinematic_type, const InputArray& values, const std::string& to) {
    const Conversion conv = conversion(kinematic_type);
    if (to == "angles") return to_angles(conv, values);
    if (to == "vector") return to_vector(conv, values);
    refuse("to", to, "must be 'angles' or 'vector'");
}

constexpr const char* TO_ANGLES_DOC =
    "Tool-axis vectors (i, j, k) to the machine's angles: an (N, 3) array (or one (3,) row) gives\n"
    "(N, solution_count, 3) angles A, B, C in degrees (Theta, Phi, r for spherical coordinates),\n"
    "bit for bit the solutions qivk solve --format json prints. A vector is normalised as the core\n"
    "does; a NaN or infinite component is a ValueError naming its row.";

constexpr const char* TO_VECTOR_DOC =
    "The machine's angles A, B, C in degrees (Theta, Phi, r for spherical coordinates) to the\n"
    "tool-axis vector: (N, 3) gives (N, 3), one (3,) row gives (3,); bit for bit qivk solve --to\n"
    "vector. A NaN or infinite angle is a ValueError naming its row.";

}  // namespace

void bind_kinematics(py::module_& module) {
    // Methods are added to the class that bind_catalogue registered; if it has not run yet, the
    // attribute lookup throws and the import fails.
    auto machine = py::reinterpret_borrow<py::class_<Machine>>(module.attr("Machine"));
    machine.def_property_readonly("solution_count", [](const Machine& m) { return conversion(catalogue_type(m.row.model)).solutions; },
                                  "How many solutions to_angles gives per vector: 2 for types 0, 3, 5..8,\n"
                                  "4 for 1 and 2, 1 for 4 and for spherical coordinates.");
    machine.def("to_angles", [](const Machine& m, const InputArray& vectors) {
        // The conversion is worked out from the row's type at each call, so nothing extra is
        // stored in a Machine. A type without a model raises ValueError here, before the array is
        // looked at.
        return to_angles(conversion(catalogue_type(m.row.model)), vectors);
    }, py::arg("vectors"), TO_ANGLES_DOC);
    machine.def("to_vector", [](const Machine& m, const InputArray& angles) {
        return to_vector(conversion(catalogue_type(m.row.model)), angles);
    }, py::arg("angles"), TO_VECTOR_DOC);

    module.def("solve", &solve, py::arg("kinematic_type"), py::arg("values"), py::kw_only(), py::arg("to"),
               "One conversion per row with a bare kinematic type, as qivk solve --type T --to angles|vector:\n"
               "0..8 a machine model, 99 or negative the spherical transform (a type with no model is a\n"
               "ValueError). to='angles': values are vectors, the result as Machine.to_angles;\n"
               "to='vector': values are angles, the result as Machine.to_vector.");
    module.def("spherical_to_angles", [](const InputArray& vectors) {
        // one_solution fits here because the spherical conversion has exactly one solution per
        // vector.
        return one_solution(to_angles(conversion(SPHERICAL_TYPE), vectors));
    }, py::arg("vectors"),
       "Tool-axis vectors to spherical coordinates: (N, 3) gives (N, 3) Theta, Phi (degrees), r.");
    module.def("spherical_to_vector", [](const InputArray& angles) {
        return to_vector(conversion(SPHERICAL_TYPE), angles);
    }, py::arg("angles"), "Spherical coordinates Theta, Phi (degrees), r to tool-axis vectors: (N, 3) gives (N, 3).");
}
