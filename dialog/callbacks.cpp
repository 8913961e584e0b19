// What the dialog does when the user acts on it. Values, labels and sensitivity live in the host's
// dialog; the only state of the module's own is the dialog's catalogue, in its client data.
#include "callbacks.h"

#include <string>
#include <vector>

#include "catalogue.h"
#include "cp1251.h"
#include "dialog.h"
#include "fields.h"
#include "messages.h"

namespace {

// Every callback works between UF_initialize and UF_terminate; when the host interface cannot be
// initialised the callback does nothing and keeps the dialog open. Callbacks that run others
// nest a second pair.
template <StylerCallback work>
int bracketed(int dialog_id, void* client_data, StylerCallbackData* callback_data) {
    // UF_terminate is reached only after a successful UF_initialize, and work has to return
    // normally for the pair to stay balanced.
    if (UF_initialize() != 0) return 0;
    const int result = work(dialog_id, client_data, callback_data);
    UF_terminate();
    return result;
}

// Hands the host the names as they are stored, in Windows-1251, then selects row 0. Also writes
// each name to the host's log.
void fill_machine_list(int dialog_id, const Catalogue& catalogue) {
    // Copies: the host is handed texts it may not write to the catalogue through.
    std::vector<std::string> names;
    std::vector<char*> entries;
    names.reserve(catalogue.rows.size());
    for (const MachineRecord& row : catalogue.rows) {
        names.emplace_back(row.name);
        UF_print_syslog(names.back().c_str(), 0);
    }
    // Pointers are taken only once names has stopped growing: a reallocation would move the
    // strings, and short ones keep their characters inside the string object. Both vectors have to
    // live until the set_value call returns.
    for (std::string& name : names) entries.push_back(name.data());
    StylerItemValue value{};
    value.item_name = ITEM_LIST;
    value.attribute = STYLER_ATTR_LIST_ITEMS;
    value.count = catalogue.size();
    value.value.strings = entries.data();
    report_host_error(UF_STYLER_set_value(dialog_id, &value));
    // value still points into entries. It is cleared before being used again, so that
    // UF_STYLER_free_value at the end is not handed memory the vectors own.
    value.value = StylerValue{};
    value.count = 0;
    value.sub_index = 0;
    set_int(dialog_id, value, ITEM_LIST, STYLER_ATTR_VALUE, 0);
    UF_STYLER_free_value(&value);
}

// The angle fields follow the machine: in use or not, and named after its axes.
int relabel_angle_fields(int dialog_id, void* client_data, StylerCallbackData*) {
    StylerItemValue value{};
    // The list's value is the catalogue row number, because fill_machine_list adds the names in
    // row order.
    const MachineRecord& row = selected_row(session_catalogue(client_data), ask_int(dialog_id, value, ITEM_LIST));
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const MachineAxis& axis = row.axes[n];
        // Fields FIRST_ANGLE_FIELD + 0, 1 and 2 stand for A, B and C. An absent axis still gets
        // its label, but its field is greyed out.
        set_int(dialog_id, value, VALUE_FIELDS[FIRST_ANGLE_FIELD + n], STYLER_ATTR_SENSITIVE, axis.present);
        set_text(dialog_id, value, VALUE_FIELDS[FIRST_ANGLE_FIELD + n], STYLER_ATTR_LABEL, axis.label);
    }
    UF_STYLER_free_value(&value);
    return 0;
}

// Second solutions exist only to angles; file mode reads a CLSF file to angles, an NC program
// to vector.
int follow_direction(int dialog_id, void*, StylerCallbackData*) {
    StylerItemValue value{};
    const int direction = ask_int(dialog_id, value, ITEM_TYPE);
    set_text(dialog_id, value, ITEM_FILETOG, STYLER_ATTR_LABEL,
             converts_to_angles(direction) ? u8":Расчет файла(CLSF)  ."_cp1251 : u8":Расчет файла(УП)  ."_cp1251);
    // The direction itself serves as the sensitivity: 0 greys the three fields out, any other
    // value enables them.
    for (int n = 0; n < 3; ++n)
        set_int(dialog_id, value, VALUE_FIELDS[SECOND_ANGLE_FIELD + n], STYLER_ATTR_SENSITIVE, direction);
    UF_STYLER_free_value(&value);
    return 0;
}

// Swaps the dialog between one calculation and a whole file. With file mode on, the file button
// and file name become usable and ITEM_RC_BEG_VALUE and ITEM_INSTR are switched off; with it off,
// the reverse.
int follow_file_mode(int dialog_id, void*, StylerCallbackData*) {
    StylerItemValue value{};
    const int file_mode = ask_int(dialog_id, value, ITEM_FILETOG);
    set_int(dialog_id, value, ITEM_FILEBUT, STYLER_ATTR_SENSITIVE, file_mode);
    set_int(dialog_id, value, ITEM_FILESTR, STYLER_ATTR_SENSITIVE, file_mode);
    set_int(dialog_id, value, ITEM_RC_BEG_VALUE, STYLER_ATTR_SWITCH, file_mode == 0 ? 1 : 0);
    set_int(dialog_id, value, ITEM_INSTR, STYLER_ATTR_SWITCH, file_mode == 0 ? 1 : 0);
    UF_STYLER_free_value(&value);
    return 0;
}

// Asks for the input file and puts its name in ITEM_FILESTR. The direction picks the filter:
// "*.cls" when converting to angles, any file otherwise.
int choose_file(int dialog_id, void*, StylerCallbackData*) {
    StylerItemValue value{};
    const int direction = ask_int(dialog_id, value, ITEM_TYPE);
    char name[HOST_FILEBOX_NAME_SIZE] = "";
    int response = 0;
    if (converts_to_angles(direction))
        report_host_error(UF_UI_create_filebox(u8"Выберите CLSF....."_cp1251, u8"Выберите CLSF"_cp1251, "*.cls", nullptr,
                                               name, &response));
    else
        report_host_error(UF_UI_create_filebox(u8"Выберите УП....."_cp1251, u8"Выберите УП"_cp1251, "*.*", nullptr,
                                               name, &response));
    // The host's box fills at most its buffer; the text is terminated here whatever it did.
    name[HOST_FILEBOX_NAME_SIZE - 1] = '\0';
    // With any other response the field keeps the name it had.
    if (response == 2) set_text(dialog_id, value, ITEM_FILESTR, STYLER_ATTR_VALUE, name);
    UF_STYLER_free_value(&value);
    return 0;
}

int show_about_box(int, void*, StylerCallbackData*) {
    const char* lines[] = {
        u8"qiv_kinematics: углы поворотных осей пятикоординатных станков и вектор оси инструмента"_cp1251,
        u8"Как пользоваться:"_cp1251,
        u8"  1) Выберите станок;"_cp1251,
        u8"  2) метод решения (A,B,C)<->(i,j,k);"_cp1251,
        u8"  3) заполните поля значений углов или векторов;"_cp1251,
        u8"  4) нажмите кнопку 'Apply'"_cp1251,
        "  ",
    };
    char* messages[7];
    // The host's call takes char*, hence the cast. The count 7 stands in the array, in this loop
    // and in the call below, so a line added to the text means changing all three.
    for (int n = 0; n < 7; ++n) messages[n] = const_cast<char*>(lines[n]);
    // Zeroed first, so that only button 1, set below, is shown.
    MessageButtons buttons{};
    buttons.button1 = 1;
    buttons.label1 = u8"Отмена"_cp1251;
    buttons.label2 = "";
    buttons.label3 = "";
    buttons.response1 = 1;
    // Filled by the call but not used, as there is only one button to press.
    int response = 0;
    UF_UI_message_dialog(u8"О программе ..."_cp1251, 2, messages, 7, 0, &buttons, &response);
    return 0;
}

int nothing(int, void*, StylerCallbackData*) { return 0; }
// The result 1 closes the dialog, where the other callbacks return 0 to keep it open.
int close_dialog(int, void*, StylerCallbackData*) { return 1; }

// The dialog stays open after a calculation.
int calculate(int dialog_id, void* client_data, StylerCallbackData*) {
    run_calculation(dialog_id, session_catalogue(client_data));
    return 0;
}

// Each of these is a function of its own with the signature the host expects, made by the
// template. They stand before construct and the callbacks below because those call them by name.
constexpr StylerCallback apply_cb = bracketed<calculate>;
constexpr StylerCallback cancel_cb = bracketed<close_dialog>;
constexpr StylerCallback no_action_cb = bracketed<nothing>;
constexpr StylerCallback about_cb = bracketed<show_about_box>;
constexpr StylerCallback list_cb = bracketed<relabel_angle_fields>;
constexpr StylerCallback type_cb = bracketed<follow_direction>;
constexpr StylerCallback filetog_cb = bracketed<follow_file_mode>;
constexpr StylerCallback filebut_cb = bracketed<choose_file>;

// Brings a new dialog into a consistent state. The user's machines are loaded before the list is
// filled, or the list would show the old catalogue. The three callbacks then set labels and
// sensitivity just as they do after a user's action.
int construct(int dialog_id, void* client_data, StylerCallbackData* callback_data) {
    // Client data may be null; loading is then skipped, and session_catalogue is still asked for a
    // catalogue.
    if (client_data != nullptr) load_session_machines(*static_cast<DialogSession*>(client_data));
    fill_machine_list(dialog_id, session_catalogue(client_data));
    type_cb(dialog_id, client_data, callback_data);
    filetog_cb(dialog_id, client_data, callback_data);
    // Has to follow fill_machine_list, which selects the row this one reads to name the angle
    // fields.
    list_cb(dialog_id, client_data, callback_data);
    return 0;
}

// Confirming a value calculates, as Apply does.
int calculate_again(int dialog_id, void* client_data, StylerCallbackData* callback_data) {
    apply_cb(dialog_id, client_data, callback_data);
    return 0;
}

// The line is parsed first, because the calculation is handed only the dialog and the catalogue,
// not the parser's outcome. It runs whatever the parsing gave, since no result is checked here.
int parse_and_calculate(int dialog_id, void* client_data, StylerCallbackData* callback_data) {
    parse_instruction_line(dialog_id, session_catalogue(client_data));
    apply_cb(dialog_id, client_data, callback_data);
    return 0;
}

constexpr StylerCallback construct_cb = bracketed<construct>;
constexpr StylerCallback value_field_cb = bracketed<calculate_again>;
constexpr StylerCallback instr_cb = bracketed<parse_and_calculate>;

}  // namespace

// Tells the host which function to call for which item and reason. The nine value fields share one
// callback, so confirming any of them recalculates. The end marker has to stay last, and
// CALLBACK_COUNT has to match the number of rows: one row too many does not compile, and one too
// few is caught by the assertion below.
constexpr StylerCallbackRow callback_table[CALLBACK_COUNT] = {
    {STYLER_DIALOG_INDEX, STYLER_REASON_CONSTRUCTED, 0, construct_cb},
    {STYLER_DIALOG_INDEX, STYLER_REASON_APPLY, 0, apply_cb},
    {STYLER_DIALOG_INDEX, STYLER_REASON_CANCEL, 0, cancel_cb},
    {ITEM_OUTUG, STYLER_REASON_VALUE_CHANGED, 0, no_action_cb},
    {ITEM_ABOUT, STYLER_REASON_ACTIVATE, 0, about_cb},
    {ITEM_LIST, STYLER_REASON_ACTIVATE, 0, list_cb},
    {ITEM_TYPE, STYLER_REASON_VALUE_CHANGED, 0, type_cb},
    {VALUE_FIELDS[0], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {VALUE_FIELDS[1], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {VALUE_FIELDS[2], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {VALUE_FIELDS[3], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {VALUE_FIELDS[4], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {VALUE_FIELDS[5], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {VALUE_FIELDS[6], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {VALUE_FIELDS[7], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {VALUE_FIELDS[8], STYLER_REASON_ACTIVATE, 0, value_field_cb},
    {ITEM_INSTR, STYLER_REASON_ACTIVATE, 0, instr_cb},
    {ITEM_FILETOG, STYLER_REASON_VALUE_CHANGED, 0, filetog_cb},
    {ITEM_FILEBUT, STYLER_REASON_ACTIVATE, 0, filebut_cb},
    {ITEM_FILESTR, STYLER_REASON_ACTIVATE, 0, no_action_cb},
    {STYLER_NULL_OBJECT, STYLER_REASON_END_OF_TABLE, 0, nullptr},
};
// A row left out would zero-fill the end marker's place.
static_assert([] {
    // Stops one row short of the end: an end marker found earlier would cut off the rows after it.
    // The last row is tested on its own below.
    for (int n = 0; n + 1 < CALLBACK_COUNT; ++n)
        if (callback_table[n].reason == STYLER_REASON_END_OF_TABLE) return false;
    return callback_table[CALLBACK_COUNT - 1].reason == STYLER_REASON_END_OF_TABLE;
}());
