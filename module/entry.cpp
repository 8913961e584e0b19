#include "entry.h"

#include <string>

#include "callbacks.h"
#include "dialog.h"
#include "dialog_search.h"

namespace {

// The dialog's own state lives as long as the dialog runs; its machines file is looked for next
// to the dialog file.
int open_dialog(const std::string& dialog_file, const std::string& folder) {
    DialogSession session;
    session.machines_folder = folder;
    int response = 0;
    return UF_STYLER_create_dialog(dialog_file.c_str(), callback_table, CALLBACK_COUNT, &session, &response);
}

}  // namespace

void ufusr(char*, int* return_code, int) { run_module(open_dialog, return_code); }

int ufusr_ask_unload(void) { return 1; }

void ufusr_cleanup(void) {}
