/* host_api.h compiled as C: its types and declarations must stay plain C. */
#include <stddef.h>

#include "host_api.h"

/* Uses the host types from C with positional initializers and takes the address of two host
   functions, so a header that needs C++ stops the build here. */
static int no_action(int dialog_id, void *client_data, StylerCallbackData *callback_data) {
    (void)dialog_id;
    (void)client_data;
    (void)callback_data;
    return 0;
}

static const StylerCallbackRow table[] = {
    {STYLER_DIALOG_INDEX, STYLER_REASON_CONSTRUCTED, 0, no_action},
    {STYLER_NULL_OBJECT, STYLER_REASON_END_OF_TABLE, 0, NULL},
};

int main(void) {
    StylerItemValue value = {"LIST", 0, 0, STYLER_ATTR_VALUE, {0}};
    MessageButtons buttons = {1, 0, 0, "", "", "", 1, 0, 0};
    int (*operations[])(void) = {UF_initialize, UF_terminate};
    (void)operations;
    value.value.real = 1.0;
    /* Exit status 0 needs 2 table rows, STYLER_ATTR_VALUE equal to 2 and response1 equal to 1. */
    return sizeof table / sizeof table[0] == 2 && value.attribute == 2 && buttons.response1 == 1 ? 0 : 1;
}
