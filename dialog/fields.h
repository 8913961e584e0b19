// How the dialog's handlers talk to the host's items: one value record per handler, every status
// to report_host_error, and the row a LIST index stands for.
#ifndef QIV_DIALOG_FIELDS_H
#define QIV_DIALOG_FIELDS_H

#include <string>

#include "catalogue.h"
#include "host_api.h"

// The dialog's items, as the dialog file names them.
inline constexpr char ITEM_LIST[] = "LIST";
inline constexpr char ITEM_TYPE[] = "TYPE";
inline constexpr char ITEM_OUTUG[] = "OUTUG";
inline constexpr char ITEM_FILETOG[] = "FILETOG";
inline constexpr char ITEM_FILEBUT[] = "FILEBUT";
inline constexpr char ITEM_FILESTR[] = "FILESTR";
inline constexpr char ITEM_RC_BEG_VALUE[] = "RC_BEG_VALUE";
inline constexpr char ITEM_INSTR[] = "INSTR";
inline constexpr char ITEM_ABOUT[] = "ABOUT";
// REAL_0..REAL_2 first-solution angles, REAL_3..REAL_5 second-solution angles, REAL_6..REAL_8 i, j, k.
inline constexpr const char* VALUE_FIELDS[9] = {"REAL_0", "REAL_1", "REAL_2", "REAL_3", "REAL_4",
                                                "REAL_5", "REAL_6", "REAL_7", "REAL_8"};
inline constexpr int FIRST_ANGLE_FIELD = 0;
inline constexpr int SECOND_ANGLE_FIELD = 3;
inline constexpr int VECTOR_FIELD = 6;

// A read that the host refuses gives 0 (or a null text).
int ask_int(int dialog_id, StylerItemValue& value, const char* item);
double ask_real(int dialog_id, StylerItemValue& value, const char* item);
// The host's copy of the text stays in value.value.string until UF_STYLER_free_value.
const char* ask_text(int dialog_id, StylerItemValue& value, const char* item);

void set_int(int dialog_id, StylerItemValue& value, const char* item, int attribute, int number);
void set_real(int dialog_id, StylerItemValue& value, const char* item, double number);
// The record lets go of text afterwards, so that freeing the record never touches our storage.
void set_text(int dialog_id, StylerItemValue& value, const char* item, int attribute, const char* text);

// The catalogue row of a LIST index: a negative index means row 0; an index past the catalogue
// gives a row without axes, computing nothing, for which no handling is reserved.
const MachineRecord& selected_row(const Catalogue& catalogue, int index);

// A host variable's value (Windows-1251), empty when unset; set says whether it is.
std::string host_variable(const char* name, bool& set);

// A message box with a formatted text of any length.
void show_box(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif
