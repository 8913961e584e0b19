// The calculation behind Apply: fields in, per-machine corrections, the solver, limit tests,
// fields and texts out.
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "catalogue.h"
#include "cp1251.h"
#include "dialog.h"
#include "fields.h"
#include "kinematics.h"
#include "messages.h"
#include "numeric.h"

namespace {

// Label, sign, the 309 integer digits of the largest double, point, five decimals: the text of
// any typed angle fits whole, however large.
constexpr int ANGLE_TEXT_SIZE = AXIS_LABEL_SIZE + 1 + (DBL_MAX_10_EXP + 1) + 1 + 5;
// A name holds at most 31 characters, so with ">" and the terminator 33 bytes are enough.
constexpr int PREFIX_SIZE = MACHINE_NAME_SIZE + 1;
// Labels and catalogue limits are short: the limit text stays far below this.
constexpr int LIMIT_TEXT_SIZE = 132;

constexpr int WARNING = -1;
constexpr int INFORMATION = 0;

// The working state of one run.
struct Run {
    int dialog_id;
    const MachineRecord* row;
    char prefix[PREFIX_SIZE];
    int listing;
    int direction;
    AngleSet angles;
    ToolAxis axis;
    // One record serves every read and write of the run; each call overwrites the item name,
    // attribute and value left by the one before.
    StylerItemValue value;
};

bool to_angles(const Run& run) { return run.direction != 0; }

double& angle(Run& run, int slot) { return run.angles.slot[slot]; }
// Slots hold four solutions of three angles each, so a slot is 3 * (solution - 1) + axis: B3 is 3
// * 2 + 1 = 7 and C4 is 3 * 3 + 2 = 11.
constexpr int A1 = 0, B1 = 1, C1 = 2, A2 = 3, B3 = 7, C3 = 8, B4 = 10, C4 = 11;

void fold(double& value, double period) { value = wrap_angle(value, period); }

void fold_both(Run& run, int first_slot, int second_slot) {
    fold(angle(run, first_slot), 360.0);
    fold(angle(run, second_slot), 360.0);
}

// Fills only the input side of the run. The other side keeps what run_calculation preset: zero
// angles, or the axis (0, 0, 1).
void read_input(Run& run) {
    if (!to_angles(run)) {
        for (int n = 0; n < 3; ++n)
            angle(run, A1 + n) = ask_real(run.dialog_id, run.value, VALUE_FIELDS[FIRST_ANGLE_FIELD + n]);
        return;
    }
    ToolAxis& v = run.axis;
    v.i = ask_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD]);
    v.j = ask_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 1]);
    v.k = ask_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 2]);
    double length = std::sqrt(v.i * v.i + v.j * v.j + v.k * v.k);
    // A zero vector has no direction and cannot be divided by its length, so it becomes the Z
    // axis; setting length to 1 as well keeps the next block from normalising it again.
    if (near_zero(length)) {
        v = ToolAxis{0.0, 0.0, 1.0};
        length = 1.0;
        report_message(run.listing, INFORMATION, "%s", u8"\t!! вектор={i,j,k} - нулевой."_cp1251);
    }
    // For (3, 0, 4) the length is 5, the reported factor 0.200 and the vector becomes (0.6, 0,
    // 0.8).
    if (!near_equal(length, 1.0)) {
        report_message(run.listing, INFORMATION,
                       u8"\t !! вектор={i,j,k} - не нормирован->нормируем... koef=%.3lf "_cp1251, 1.0 / length);
        divide_by_length(v.i, v.j, v.k, length);
    }
    set_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD], v.i);
    set_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 1], v.j);
    set_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 2], v.k);
}

// Limits are inclusive and exact: no tolerance.
void limit_test(Run& run) {
    // Checks the first solution only and just warns; the run goes on. A NaN angle fails both
    // comparisons and is therefore reported too.
    for (int n = 0; n < 3; ++n) {
        RowAxis axis = row_axis(*run.row, n);
        double value = angle(run, A1 + n);
        if (!axis.used || (value >= axis.min && value <= axis.max)) continue;
        char text[LIMIT_TEXT_SIZE];
        std::snprintf(text, sizeof text, u8"! %s %.1lf°..%.1lf°"_cp1251, axis.label, axis.min, axis.max);
        report_message(run.listing, WARNING, "%s %s ", run.prefix, text);
    }
}

// To angles: machines that cannot reach a horizontal or downward tool get k turned upwards.
void correct_zero_k(Run& run) {
    if (!near_zero(run.axis.k)) return;
    run.axis.k = 1.0;
    report_message(run.listing, WARNING, u8"%s Предупреждение! k=0 - ошибка! - исправляем...."_cp1251, run.prefix);
}

void correct_negative_k(Run& run) {
    // Only the sign of k changes, so the vector keeps its length.
    if (run.axis.k >= 0.0) return;
    run.axis.k = std::fabs(run.axis.k);
    report_message(run.listing, WARNING, u8"%s Предупреждение! k<0 - ошибка! - исправляем...."_cp1251, run.prefix);
}

// Zero goes first: a tiny negative k that counts as zero becomes 1 and then passes the sign test,
// giving one warning. In the reverse order it would give two.
void correct_zero_and_negative_k(Run& run) {
    correct_zero_k(run);
    correct_negative_k(run);
}

// The direction decides which of angles and axis is input and which is result. Folds and vector
// corrections have to be done before this call to have an effect on the result.
void solve(Run& run) { solve_kinematics(run.row->kinematic_type, run.direction, run.angles, run.axis); }

// The nutating heads have four solutions; the fields show two, the texts the other two.
// Both "С" before the digits are Cyrillic.
void report_extra_solutions(const Run& run) {
    report_message(run.listing, INFORMATION, u8"%s Доп. решение 1: B3=%.4lf  С3=%.4lf "_cp1251, run.prefix,
                   run.angles.slot[B3], run.angles.slot[C3]);
    report_message(run.listing, INFORMATION, u8"%s Доп. решение 2: B4=%.4lf  С4=%.4lf "_cp1251, run.prefix,
                   run.angles.slot[B4], run.angles.slot[C4]);
}

void report_unique(const Run& run) {
    report_message(run.listing, INFORMATION,
                   u8"%s Преобразование (i,j,k) <-> (A,B) является однозначным.  "_cp1251, run.prefix);
}

// The text is used as a format and must hold exactly one %s, for the prefix. The component itself
// is left as it is and the solver still runs.
void report_axis_not_zero(const Run& run, double component, const char* text) {
    if (!near_zero(component)) report_message(run.listing, WARNING, text, run.prefix);
}

// One case per method of the catalogue. Folds apply to vector only, the vector corrections and
// checks to angles only.
void per_method_step(Run& run) {
    const bool angles = to_angles(run);
    // The choice goes by method, not kinematic type, because machines sharing a solver model
    // differ in their corrections: methods 2 and 4 are both type 0, but only 4 replaces a zero k.
    switch (run.row->method) {
    case 0:
        if (!angles) {
            fold(angle(run, A1), 180.0);
            fold(angle(run, B1), 360.0);
        }
        // Type 99 is not one of the solver models 0..8, so this entry does not go through solve.
        spherical_transform(run.direction, run.angles, run.axis);
        break;
    case 1:
    case 2:
        if (!angles) fold_both(run, A1, C1);
        solve(run);
        break;
    case 3:
    case 5:
    case 6:
        if (angles) correct_negative_k(run);
        else fold_both(run, B1, C1);
        solve(run);
        if (angles) report_extra_solutions(run);
        break;
    case 4:
        if (angles) correct_zero_k(run);
        else fold_both(run, A1, C1);
        solve(run);
        break;
    case 7:
        // The table turns +-400 degrees: one turn is taken off a typed angle, once.
        if (!angles) {
            fold(angle(run, B1), 360.0);
            // 380 stays as typed, 450 becomes 90, and 800 becomes 440, which the second limit test
            // then reports against the +-400 limits.
            if (angle(run, C1) > 400.0) angle(run, C1) -= 360.0;
            if (angle(run, C1) < -400.0) angle(run, C1) += 360.0;
        }
        solve(run);
        break;
    case 8:
    case 15:
        if (!angles) fold_both(run, B1, C1);
        solve(run);
        break;
    case 9:
        if (!angles) fold_both(run, A1, B1);
        solve(run);
        report_unique(run);
        break;
    case 10:
    case 11:
        if (angles) correct_zero_and_negative_k(run);
        else fold_both(run, A1, B1);
        solve(run);
        report_unique(run);
        break;
    case 12:
        if (!angles) fold_both(run, B1, C1);
        solve(run);
        // The table turns +-200 degrees; only the first solution is brought into that range.
        if (angles) {
            // 250 becomes -110 and -250 becomes 110, so the limit test that follows sees an angle
            // within the table's range. At most one of the two lines acts on a given angle.
            if (angle(run, C1) < -200.0) angle(run, C1) += 360.0;
            if (angle(run, C1) > 200.0) angle(run, C1) -= 360.0;
        }
        break;
    case 13:
        if (angles) correct_zero_and_negative_k(run);
        else fold_both(run, A1, C1);
        solve(run);
        break;
    case 14:
        if (angles) report_axis_not_zero(run, run.axis.j, u8"%s ! должно быть j=0 "_cp1251);
        else fold(angle(run, B1), 360.0);
        solve(run);
        break;
    case 16:
        if (angles) report_axis_not_zero(run, run.axis.i, u8"%s ! должно быть i=0 "_cp1251);
        else fold(angle(run, A1), 360.0);
        solve(run);
        break;
    case 17:
        // Nothing is computed, so the results are the presets: (0, 0, 1) when going to a vector,
        // zero angles when going to angles.
        break;
    default:
        // Reached through the row for an index past the catalogue, whose method -1 matches no
        // case.
        uc1601(u8"Не зарезервированное действие"_cp1251, 1);
        break;
    }
}

// Texts of the axes the machine does not use stay empty.
void format_angle_texts(const Run& run, int first_slot, bool any_third_angle, char (*texts)[ANGLE_TEXT_SIZE]) {
    for (int n = 0; n < 3; ++n) {
        RowAxis axis = row_axis(*run.row, n);
        texts[n][0] = '\0';
        if (!axis.used) continue;
        // Only the text changes; the slot and the dialog field keep the solver's number.
        if (n == 2 && any_third_angle)
            std::snprintf(texts[n], ANGLE_TEXT_SIZE, u8"%s=любое значение"_cp1251, axis.label);
        else
            std::snprintf(texts[n], ANGLE_TEXT_SIZE, "%s%.5lf", axis.label, run.angles.slot[first_slot + n]);
    }
}

void report_result(Run& run) {
    const ToolAxis& v = run.axis;
    char first[3][ANGLE_TEXT_SIZE];
    if (!to_angles(run)) {
        format_angle_texts(run, A1, false, first);
        report_message(run.listing, INFORMATION, "%s (%s %s %s) -> ( %.8lf , %.8lf , %.8lf )", run.prefix, first[0],
                       first[1], first[2], v.i, v.j, v.k);
        return;
    }
    // The second solution reaches the fields here, and only when going to angles; the first is
    // written by run_calculation in both directions.
    for (int n = 0; n < 3; ++n)
        set_real(run.dialog_id, run.value, VALUE_FIELDS[SECOND_ANGLE_FIELD + n], angle(run, A2 + n));
    // A tool along Z leaves the third axis free.
    const bool any_third_angle = near_zero(v.i) && near_zero(v.j) && !near_zero(v.k);
    char second[3][ANGLE_TEXT_SIZE];
    format_angle_texts(run, A1, any_third_angle, first);
    format_angle_texts(run, A2, any_third_angle, second);
    report_message(run.listing, INFORMATION, u8"%s ( %.8lf , %.8lf , %.8lf ) -> ( %s  %s  %s ) и ( %s  %s  %s )"_cp1251,
                   run.prefix, v.i, v.j, v.k, first[0], first[1], first[2], second[0], second[1], second[2]);
}

}  // namespace

// The order matters: input is read, tested as typed, corrected and solved, then tested again, and
// only then written back.
int run_calculation(int dialog_id) {
    Run run{};
    run.dialog_id = dialog_id;
    int index = ask_int(dialog_id, run.value, ITEM_LIST);
    // Clamped here and not left to selected_row, because run_file_mode indexes the catalogue with
    // this value and checks only its upper end.
    if (index < 0) index = 0;
    run.row = &selected_row(index);
    std::snprintf(run.prefix, sizeof run.prefix, "%s>", run.row->name);

    run.listing = ask_int(dialog_id, run.value, ITEM_OUTUG);
    // The run's output in the listing window starts after a blank line.
    if (run.listing == 1) report_message(1, INFORMATION, "\n");
    run.direction = ask_int(dialog_id, run.value, ITEM_TYPE);
    // File mode releases the value record itself once it has the path, so this return skips the
    // release at the end.
    if (ask_int(dialog_id, run.value, ITEM_FILETOG) != 0)
        return run_file_mode(dialog_id, run.value, index, run.prefix, run.listing, run.direction);

    run.angles = AngleSet{};
    run.axis = ToolAxis{0.0, 0.0, 1.0};
    read_input(run);
    // Going to angles, this first test sees zeros and stays silent, since the range of every used
    // axis in the catalogue contains 0. A new row without 0 in its range would warn here on each
    // such run.
    limit_test(run);
    per_method_step(run);
    limit_test(run);
    for (int n = 0; n < 3; ++n)
        set_real(dialog_id, run.value, VALUE_FIELDS[FIRST_ANGLE_FIELD + n], angle(run, A1 + n));
    report_result(run);
    // Written again even when going to angles, because a k correction may have changed the vector
    // after read_input stored it.
    set_real(dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD], run.axis.i);
    set_real(dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 1], run.axis.j);
    set_real(dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 2], run.axis.k);
    UF_STYLER_free_value(&run.value);
    return 0;
}
