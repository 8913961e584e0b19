// The calculation behind Apply: fields in, the machine's corrections, its model, limit tests,
// fields and texts out. The steps are the same for every machine; what differs between machines
// is read from the catalogue row.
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

bool to_angles(const Run& run) { return converts_to_angles(run.direction); }

double& angle(Run& run, int slot) { return run.angles.slot[slot]; }

const MachineRules& rules(const Run& run) { return run.row->rules; }

void read_input(Run& run) {
    if (!to_angles(run)) {
        for (int n = 0; n < AXIS_COUNT; ++n)
            angle(run, A1 + n) = ask_real(run.dialog_id, run.value, VALUE_FIELDS[FIRST_ANGLE_FIELD + n]);
        return;
    }
    ToolAxis& v = run.axis;
    v.i = ask_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD]);
    v.j = ask_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 1]);
    v.k = ask_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 2]);
    const VectorCondition found = condition_dialog_vector(v.i, v.j, v.k);
    if (found.zero) report_message(run.listing, INFORMATION, "%s", u8"\t!! вектор={i,j,k} - нулевой."_cp1251);
    if (found.normalised)
        report_message(run.listing, INFORMATION,
                       u8"\t !! вектор={i,j,k} - не нормирован->нормируем... koef=%.3lf "_cp1251, 1.0 / found.length);
    set_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD], v.i);
    set_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 1], v.j);
    set_real(run.dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 2], v.k);
}

// Limits are inclusive and exact: no tolerance.
void limit_test(Run& run) {
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const MachineAxis& axis = run.row->axes[n];
        double value = angle(run, A1 + n);
        if (!axis.present || (value >= axis.min && value <= axis.max)) continue;
        char text[LIMIT_TEXT_SIZE];
        std::snprintf(text, sizeof text, u8"! %s %.1lf°..%.1lf°"_cp1251, axis.label, axis.min, axis.max);
        report_message(run.listing, WARNING, "%s %s ", run.prefix, text);
    }
}

// At most one turn: for limits at least a turn apart the two tests exclude each other, and for
// narrower ones a second test could only undo the first.
void turn_c_into_limits(Run& run) {
    const MachineAxis& c_axis = run.row->axes[2];
    double& c = angle(run, C1);
    if (c > c_axis.max) c -= 360.0;
    else if (c < c_axis.min) c += 360.0;
}

// To vector: the typed angles, as far as the row wants them changed.
void prepare_typed_angles(Run& run) {
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const double period = rules(run).wrap_period[n];
        if (period > 0.0) angle(run, A1 + n) = wrap_angle(angle(run, A1 + n), period);
    }
    if (rules(run).c_turn == CTurn::typed) turn_c_into_limits(run);
}

double component(const ToolAxis& axis, VectorComponent which) {
    switch (which) {
    case VectorComponent::i: return axis.i;
    case VectorComponent::j: return axis.j;
    case VectorComponent::k: return axis.k;
    case VectorComponent::none: break;
    }
    return 0.0;
}

char component_letter(VectorComponent which) {
    return which == VectorComponent::i ? 'i' : which == VectorComponent::j ? 'j' : 'k';
}

// To angles: machines that cannot reach a horizontal or downward tool get k turned upwards.
void prepare_vector(Run& run) {
    if (rules(run).raise_zero_k && near_zero(run.axis.k)) {
        run.axis.k = 1.0;
        report_message(run.listing, WARNING, u8"%s Предупреждение! k=0 - ошибка! - исправляем...."_cp1251, run.prefix);
    }
    if (rules(run).mirror_negative_k && run.axis.k < 0.0) {
        run.axis.k = std::fabs(run.axis.k);
        report_message(run.listing, WARNING, u8"%s Предупреждение! k<0 - ошибка! - исправляем...."_cp1251, run.prefix);
    }
    const VectorComponent zero = rules(run).must_be_zero;
    if (zero != VectorComponent::none && !near_zero(component(run.axis, zero)))
        report_message(run.listing, WARNING, u8"%s ! должно быть %c=0 "_cp1251, run.prefix, component_letter(zero));
}

// The nutating heads have four solutions; the fields show two, the texts the other two.
// Both "С" before the digits are Cyrillic.
void report_extra_solutions(const Run& run) {
    report_message(run.listing, INFORMATION, u8"%s Доп. решение 1: B3=%.4lf  С3=%.4lf "_cp1251, run.prefix,
                   run.angles.slot[B3], run.angles.slot[C3]);
    report_message(run.listing, INFORMATION, u8"%s Доп. решение 2: B4=%.4lf  С4=%.4lf "_cp1251, run.prefix,
                   run.angles.slot[B4], run.angles.slot[C4]);
}

void finish_computation(Run& run) {
    if (to_angles(run) && rules(run).c_turn == CTurn::solved) turn_c_into_limits(run);
    switch (rules(run).report) {
    case RowReport::extra_solutions:
        if (to_angles(run)) report_extra_solutions(run);
        break;
    case RowReport::one_to_one:
        report_message(run.listing, INFORMATION,
                       u8"%s Преобразование (i,j,k) <-> (A,B) является однозначным.  "_cp1251, run.prefix);
        break;
    case RowReport::unreserved:
        uc1601(u8"Не зарезервированное действие"_cp1251, 1);
        break;
    case RowReport::none:
        break;
    }
}

// The row's own handling around the computation: the corrections before it apply in one
// direction each, what follows it is read from the row as well.
void compute(Run& run) {
    if (to_angles(run)) prepare_vector(run);
    else prepare_typed_angles(run);
    run_model(machine_model(*run.row), run.direction, run.angles, run.axis);
    finish_computation(run);
}

// Texts of the axes the machine does not use stay empty.
void format_angle_texts(const Run& run, int first_slot, bool any_third_angle, char (*texts)[ANGLE_TEXT_SIZE]) {
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const MachineAxis& axis = run.row->axes[n];
        texts[n][0] = '\0';
        if (!axis.present) continue;
        if (n == 2 && any_third_angle)
            std::snprintf(texts[n], ANGLE_TEXT_SIZE, u8"%s=любое значение"_cp1251, axis.label);
        else
            std::snprintf(texts[n], ANGLE_TEXT_SIZE, "%s%.5lf", axis.label, run.angles.slot[first_slot + n]);
    }
}

void report_result(Run& run) {
    const ToolAxis& v = run.axis;
    char first[AXIS_COUNT][ANGLE_TEXT_SIZE];
    if (!to_angles(run)) {
        format_angle_texts(run, A1, false, first);
        report_message(run.listing, INFORMATION, "%s (%s %s %s) -> ( %.8lf , %.8lf , %.8lf )", run.prefix, first[0],
                       first[1], first[2], v.i, v.j, v.k);
        return;
    }
    for (int n = 0; n < AXIS_COUNT; ++n)
        set_real(run.dialog_id, run.value, VALUE_FIELDS[SECOND_ANGLE_FIELD + n], angle(run, A2 + n));
    // A tool along Z leaves the third axis free.
    const bool any_third_angle = near_zero(v.i) && near_zero(v.j) && !near_zero(v.k);
    char second[AXIS_COUNT][ANGLE_TEXT_SIZE];
    format_angle_texts(run, A1, any_third_angle, first);
    format_angle_texts(run, A2, any_third_angle, second);
    report_message(run.listing, INFORMATION, u8"%s ( %.8lf , %.8lf , %.8lf ) -> ( %s  %s  %s ) и ( %s  %s  %s )"_cp1251,
                   run.prefix, v.i, v.j, v.k, first[0], first[1], first[2], second[0], second[1], second[2]);
}

}  // namespace

void run_calculation(int dialog_id, const Catalogue& catalogue) {
    Run run{};
    run.dialog_id = dialog_id;
    int index = ask_int(dialog_id, run.value, ITEM_LIST);
    if (index < 0) index = 0;
    run.row = &selected_row(catalogue, index);
    std::snprintf(run.prefix, sizeof run.prefix, "%s>", run.row->name);

    run.listing = ask_int(dialog_id, run.value, ITEM_OUTUG);
    // The run's output in the listing window starts after a blank line.
    if (run.listing == 1) report_message(1, INFORMATION, "\n");
    run.direction = ask_int(dialog_id, run.value, ITEM_TYPE);
    if (ask_int(dialog_id, run.value, ITEM_FILETOG) != 0) {
        run_file_mode(dialog_id, run.value, catalogue, index, run.prefix, run.listing, run.direction);
        return;
    }

    run.angles = AngleSet{};
    run.axis = ToolAxis{0.0, 0.0, 1.0};
    read_input(run);
    limit_test(run);
    compute(run);
    limit_test(run);
    for (int n = 0; n < AXIS_COUNT; ++n)
        set_real(dialog_id, run.value, VALUE_FIELDS[FIRST_ANGLE_FIELD + n], angle(run, A1 + n));
    report_result(run);
    set_real(dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD], run.axis.i);
    set_real(dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 1], run.axis.j);
    set_real(dialog_id, run.value, VALUE_FIELDS[VECTOR_FIELD + 2], run.axis.k);
    UF_STYLER_free_value(&run.value);
}
