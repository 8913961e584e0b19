// The dialog search behind the module's entry point. The callback table is the caller's: the
// module hands over the dialog layer's, the tests one of their own.
#ifndef QIV_HOST_DIALOG_SEARCH_H
#define QIV_HOST_DIALOG_SEARCH_H

#include "host_api.h"

// Tries the dialog file in the folders of the directory variables until the host runs it.
// 0 when a dialog ran, else the status of the last attempt, -1 when no variable is set.
int load_dialog(const StylerCallbackRow* callbacks, int callback_count);

// What ufusr does: one host session around the dialog search; *return_code is always 0.
void run_module(const StylerCallbackRow* callbacks, int callback_count, int* return_code);

#endif
