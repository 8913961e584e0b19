// The dialog's work behind Apply, the instruction line and file mode. Each takes the dialog
// identifier the host passed to the callback and reads and writes the dialog's items.
#ifndef QIV_DIALOG_H
#define QIV_DIALOG_H

#include <string>

#include "catalogue.h"
#include "host_api.h"

// What one open dialog holds between its callbacks, handed to the host as the dialog's client
// data: the catalogue its LIST offers. A dialog run without one offers the built-in rows.
struct DialogSession {
    // Where the dialog file was found, ending in a separator: qiv_machines.toml is looked for here.
    std::string machines_folder;
    Catalogue catalogue;
};

// The catalogue of a callback's client data (a DialogSession or null).
const Catalogue& session_catalogue(const void* client_data);

// The machines file of the session (QIV_MACHINES, else qiv_machines.toml in machines_folder)
// into its catalogue. A file that cannot be read or is refused is shown in a message box and
// leaves the built-in rows.
void load_session_machines(DialogSession& session);

// One calculation from the fields (or, with FILETOG set, one file conversion).
void run_calculation(int dialog_id, const Catalogue& catalogue);

// INSTR's text into REAL_6..REAL_8 (to angles) or REAL_0..REAL_2 (to vector).
void parse_instruction_line(int dialog_id, const Catalogue& catalogue);

// The continuation of run_calculation in file mode; value is the run's record, row the LIST
// index (past the catalogue: nothing is converted), prefix the machine's name with ">". Returns 0.
int run_file_mode(int dialog_id, StylerItemValue& value, const Catalogue& catalogue, int row_index, const char* prefix,
                  int listing, int direction);

#endif
