/*
 * Wraps the host's ask and set calls around a value record owned by the caller, and maps a LIST
 * index and an axis number to catalogue data. Each accessor fills in item name, attribute and
 * value anew, so one record can serve many items in turn. Host statuses go to report_host_error
 * and are not returned, so a caller cannot tell a refused read from a real 0.
 */
#include "fields.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "format.h"
#include "messages.h"

namespace {

// What a row past the end of the catalogue stands for: no axis is used and its method selects
// no step, so a run computes nothing and says so.
constexpr MachineRecord unknown_row = [] {
    MachineRecord r{};
    // The record starts zeroed, so its name is empty and a run on it reports with the bare prefix
    // ">".
    r.method = -1;
    r.kinematic_type = NO_KINEMATICS_TYPE;
    r.label_a[0] = 'A';
    r.label_b[0] = 'B';
    r.label_c[0] = 'C';
    return r;
}();

void ask(int dialog_id, StylerItemValue& value, const char* item) {
    value.item_name = item;
    value.attribute = STYLER_ATTR_VALUE;
    // Cleared before the query so that a refused read does not hand back the previous item's
    // value.
    value.value = StylerValue{};
    report_host_error(UF_STYLER_ask_value(dialog_id, &value));
}

}  // namespace

int ask_int(int dialog_id, StylerItemValue& value, const char* item) {
    ask(dialog_id, value, item);
    return value.value.integer;
}

double ask_real(int dialog_id, StylerItemValue& value, const char* item) {
    value.value.real = 0.0;
    ask(dialog_id, value, item);
    return value.value.real;
}

const char* ask_text(int dialog_id, StylerItemValue& value, const char* item) {
    ask(dialog_id, value, item);
    // Copy the text before using the same record again: the next ask or set overwrites this
    // pointer.
    return value.value.string;
}

void set_int(int dialog_id, StylerItemValue& value, const char* item, int attribute, int number) {
    value.item_name = item;
    value.attribute = attribute;
    value.value = StylerValue{};
    value.value.integer = number;
    report_host_error(UF_STYLER_set_value(dialog_id, &value));
}

void set_real(int dialog_id, StylerItemValue& value, const char* item, double number) {
    value.item_name = item;
    value.attribute = STYLER_ATTR_VALUE;
    value.value.real = number;
    report_host_error(UF_STYLER_set_value(dialog_id, &value));
}

void set_text(int dialog_id, StylerItemValue& value, const char* item, int attribute, const char* text) {
    value.item_name = item;
    value.attribute = attribute;
    // The host only reads the text it is given.
    value.value.string = const_cast<char*>(text);
    report_host_error(UF_STYLER_set_value(dialog_id, &value));
    value.value = StylerValue{};
}

const MachineRecord& selected_row(int index) {
    if (index < 0) return machine_catalogue[0];
    if (index >= MACHINE_COUNT) return unknown_row;
    return machine_catalogue[index];
}

RowAxis row_axis(const MachineRecord& row, int axis) {
    switch (axis) {
    case 0: return {row.has_a, row.label_a, row.a_min, row.a_max};
    case 1: return {row.has_b, row.label_b, row.b_min, row.b_max};
    // Any axis number other than 0 and 1 means the third axis. The label points into row, so the
    // row must outlive the result.
    default: return {row.has_c, row.label_c, row.c_min, row.c_max};
    }
}

void show_box(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat_text(format, args);
    va_end(args);
    uc1601(text.c_str(), 1);
}

void divide_by_length(double& i, double& j, double& k, double length) {
    // For (3e200, 4e200, 0) the squares overflow. Dividing by 4e200 gives (0.75, 1, 0) with length
    // 1.25, and the final division (0.6, 0.8, 0). A zero length must be ruled out by the caller;
    // both callers put (0, 0, 1) in its place first.
    if (std::isinf(length)) {
        const double largest = std::fmax(std::fabs(i), std::fmax(std::fabs(j), std::fabs(k)));
        i /= largest;
        j /= largest;
        k /= largest;
        length = std::sqrt(i * i + j * j + k * k);
    }
    i /= length;
    j /= length;
    k /= length;
}
