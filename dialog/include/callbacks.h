// The dialog's callback table, handed to the host with the dialog file.
#ifndef QIV_DIALOG_CALLBACKS_H
#define QIV_DIALOG_CALLBACKS_H

#include "host_api.h"

inline constexpr int CALLBACK_COUNT = 21;

extern const StylerCallbackRow callback_table[CALLBACK_COUNT];

#endif
