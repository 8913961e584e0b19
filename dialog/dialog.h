// The dialog's work behind Apply, the instruction line and file mode. Each takes the dialog
// identifier the host passed to the callback and reads and writes the dialog's items.
#ifndef QIV_DIALOG_H
#define QIV_DIALOG_H

#include "host_api.h"

// One calculation from the fields (or, with FILETOG set, one file conversion).
void run_calculation(int dialog_id);

// INSTR's text into REAL_6..REAL_8 (to angles) or REAL_0..REAL_2 (to vector).
void parse_instruction_line(int dialog_id);

// The continuation of run_calculation in file mode; value is the run's record, prefix the
// machine's name with ">". Returns 0.
int run_file_mode(int dialog_id, StylerItemValue& value, int row_index, const char* prefix, int listing,
                  int direction);

#endif
