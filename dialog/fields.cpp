/*
 * Moves single values between the dialog's items and a record the caller owns, and reuses that
 * record from call to call. Each read or write names the item and attribute, calls the host and
 * passes its status to report_host_error; callers get no failure result and simply carry on. Row
 * lookup, host variables and message boxes serve the same handlers.
 */
#include "fields.h"

#include <cstdarg>
#include <cstdio>

#include "format.h"
#include "messages.h"

namespace {

// What a row past the end of the catalogue stands for: no axis is used and nothing is computed,
// and a run says that no handling is reserved for it.
constexpr MachineRecord unknown_row = {
    NO_KINEMATICS_TYPE, "", {{false, "A", 0, 0}, {false, "B", 0, 0}, {false, "C", 0, 0}}, {.report = RowReport::unreserved}};

void ask(int dialog_id, StylerItemValue& value, const char* item) {
    value.item_name = item;
    value.attribute = STYLER_ATTR_VALUE;
    // Drops what the previous call left, so a refused read cannot return an older item's value. A
    // text pointer still held here is lost: copy the text and free the record before asking again.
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

const MachineRecord& selected_row(const Catalogue& catalogue, int index) {
    if (index < 0) return catalogue.rows[0];
    // With 18 rows, index 17 is the last real row and 18 already gives unknown_row.
    if (index >= catalogue.size()) return unknown_row;
    return catalogue.rows[static_cast<std::size_t>(index)];
}

std::string host_variable(const char* name, bool& set) {
    char* value = nullptr;
    report_host_error(UF_translate_variable(name, &value));
    // Tells a variable set to empty text from an unset one, since both return an empty string.
    set = value != nullptr;
    return set ? value : "";
}

void show_box(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = vformat_text(format, args);
    va_end(args);
    uc1601(text.c_str(), 1);
}
