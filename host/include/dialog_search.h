// The dialog search behind the module's entry point. How a candidate dialog file is opened is the
// caller's: the module opens it with the dialog layer's callback table and a session of the
// dialog's own, the tests with a table of their own.
#ifndef QIV_HOST_DIALOG_SEARCH_H
#define QIV_HOST_DIALOG_SEARCH_H

#include <functional>
#include <string>

#include "host_api.h"

// Opens one candidate dialog file through the host; folder is where it is, ending in a
// separator. Returns the host's status.
using DialogOpen = std::function<int(const std::string& dialog_file, const std::string& folder)>;

// The callback table with no client data.
DialogOpen open_with_table(const StylerCallbackRow* callbacks, int callback_count);

// Tries the dialog file in the folders of the directory variables until the host runs it.
// 0 when a dialog ran, else the status of the last attempt, -1 when no variable is set.
int load_dialog(const DialogOpen& open);

// What ufusr does: one host session around the dialog search; *return_code is always 0.
void run_module(const DialogOpen& open, int* return_code);

#endif
