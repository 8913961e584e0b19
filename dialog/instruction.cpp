// The instruction line: one free-text line of the user's into the value fields.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialog.h"
#include "extract.h"
#include "fields.h"
#include "kinematics.h"
#include "numeric.h"

namespace {

void blank_separators(std::string& line) {
    for (char& ch : line)
        if (ch != '\0' && std::strchr("=;,()|", ch) != nullptr) ch = ' ';
}

void blank_separators_and_letters(std::string& line) {
    blank_separators(line);
    for (char& ch : line) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (std::isupper(c) || std::islower(c) || std::isalpha(c)) ch = ' ';
    }
}

// Up to count numbers from the start of text, as "%lf %lf %lf" reads them: the scan stops at the
// first text that is not a number, and a number too large for a double counts as not read.
void scan_numbers(const char* text, double* values, int count) {
    for (int n = 0; n < count; ++n) {
        char* end = nullptr;
        double value = std::strtod(text, &end);
        if (end == text || !std::isfinite(value)) return;
        values[n] = value;
        text = end;
    }
}

// The labelled value of one axis, taken out of the line when it reads as a number.
bool take_labelled_value(std::string& line, const char* label, double& value) {
    // The run cannot be longer than the line, so it is never cut.
    std::string run(line.size() + 1, '\0');
    if (extract_number_after(line.c_str(), label, run.data(), run.size()) == 0) return false;
    if (!read_finite_number(run.c_str(), value)) return false;
    extract_and_blank(line.data(), label);
    return true;
}

}  // namespace

void parse_instruction_line(int dialog_id, const Catalogue& catalogue) {
    StylerItemValue value{};
    const int index = ask_int(dialog_id, value, ITEM_LIST);
    const int direction = ask_int(dialog_id, value, ITEM_TYPE);
    const char* text = ask_text(dialog_id, value, ITEM_INSTR);
    // Any length is taken; the copy is edited in place and keeps its length.
    std::string line = text != nullptr ? text : "";
    UF_STYLER_free_value(&value);

    double x[3] = {0.0, 0.0, 0.0};
    double labelled[3] = {0.0, 0.0, 0.0};
    bool found[3] = {false, false, false};
    const MachineRecord& row = selected_row(catalogue, index);
    if (!converts_to_angles(direction)) {
        if (index >= catalogue.size()) return;
        blank_separators(line);
        for (int n = 0; n < AXIS_COUNT; ++n) {
            const MachineAxis& axis = row.axes[n];
            if (axis.present) found[n] = take_labelled_value(line, axis.label, labelled[n]);
        }
    }
    blank_separators_and_letters(line);
    scan_numbers(line.c_str(), x, 3);

    if (converts_to_angles(direction)) {
        // Silently: the calculation that follows reads the fields as a unit vector.
        condition_dialog_vector(x[0], x[1], x[2]);
        for (int n = 0; n < 3; ++n) set_real(dialog_id, value, VALUE_FIELDS[VECTOR_FIELD + n], x[n]);
    } else {
        for (int n = 0; n < 3; ++n) {
            if (found[n]) x[n] = labelled[n];
            set_real(dialog_id, value, VALUE_FIELDS[FIRST_ANGLE_FIELD + n], x[n]);
        }
    }
    UF_STYLER_free_value(&value);
}
