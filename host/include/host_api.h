/* The host operations the module uses, declared by this project from what the module relies on.
 *
 * The module never defines these: it takes them from the process that loads it (the CAD/CAM host,
 * or the project's stand-in host). The header is plain C so that the boundary stays C; a C file in
 * the tests includes it.
 *
 * Statuses are ints, 0 for success. Texts are Windows-1251 bytes. */
#ifndef QIV_HOST_API_H
#define QIV_HOST_API_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  if defined(QIV_HOST_IMPLEMENTATION)
#    define QIV_HOST_FN __declspec(dllexport)
#  else
#    define QIV_HOST_FN __declspec(dllimport)
#  endif
#else
#  define QIV_HOST_FN __attribute__((visibility("default")))
#endif

/* Buffer sizes the host's operations fill, terminator included. */
#define HOST_FAIL_MESSAGE_SIZE 136
#define HOST_FILEBOX_NAME_SIZE 132

/* Item identifiers of the callback table that are not dialog items. */
#define STYLER_DIALOG_INDEX "UF_STYLER_DIALOG_INDEX"
#define STYLER_NULL_OBJECT ((const char *)0)

/* Callback reasons. */
#define STYLER_REASON_END_OF_TABLE (-1)
#define STYLER_REASON_ACTIVATE 0
#define STYLER_REASON_VALUE_CHANGED 1
#define STYLER_REASON_APPLY 5
#define STYLER_REASON_CANCEL 7
#define STYLER_REASON_CONSTRUCTED 8

/* Attribute codes of the value operations. */
#define STYLER_ATTR_SENSITIVE 0  /* int on/off: the item can be used */
#define STYLER_ATTR_SWITCH 1     /* int on/off: a second state, distinct from sensitivity */
#define STYLER_ATTR_VALUE 2      /* the item's value: int, double or text; for a list, the selection */
#define STYLER_ATTR_LABEL 3      /* text */
#define STYLER_ATTR_LIST_ITEMS 6 /* array of `count` texts */

typedef union StylerValue {
    int integer;
    double real;
    char *string;
    char **strings;
} StylerValue;

/* The record of ask, set and free. Asking a text allocates it in the host; free releases it.
 * For a list, attribute 2: ask gives the selected index in value.integer (-1 when none);
 * set selects the entry `sub_index`. */
typedef struct StylerItemValue {
    const char *item_name;
    int sub_index;
    int count;
    int attribute;
    StylerValue value;
} StylerItemValue;

/* What the host passes to a callback besides the dialog identifier and the client data. */
typedef struct StylerCallbackData {
    const char *item_id;
    int reason;
} StylerCallbackData;

typedef int (*StylerCallback)(int dialog_id, void *client_data, StylerCallbackData *callback_data);

typedef struct StylerCallbackRow {
    const char *item_id;
    int reason;
    int activate;
    StylerCallback callback;
} StylerCallbackRow;

/* The buttons of the host's message dialog. */
typedef struct MessageButtons {
    unsigned char button1;
    unsigned char button2;
    unsigned char button3;
    const char *label1;
    const char *label2;
    const char *label3;
    int response1;
    int response2;
    int response3;
} MessageButtons;

QIV_HOST_FN int UF_initialize(void);
QIV_HOST_FN int UF_terminate(void);
QIV_HOST_FN int UF_print_syslog(const char *text, int flag);
/* *value is set to the variable's value, or to a null pointer when it is unset; not released. */
QIV_HOST_FN int UF_translate_variable(const char *name, char **value);
/* *missing is 0 when the file exists. */
QIV_HOST_FN int UF_CFI_ask_file_exist(const char *path, int *missing);
QIV_HOST_FN int UF_get_fail_message(int status, char message[HOST_FAIL_MESSAGE_SIZE]);
QIV_HOST_FN int UF_UI_is_listing_window_open(unsigned char *open);
QIV_HOST_FN int UF_UI_open_listing_window(void);
QIV_HOST_FN int UF_UI_write_listing_window(const char *text);
QIV_HOST_FN int UF_UI_set_status(const char *text);
/* Message box; the module always passes 1. */
QIV_HOST_FN int uc1601(const char *text, int flag);
/* Runs the modal dialog of the dialog file; returns when the dialog has closed. */
QIV_HOST_FN int UF_STYLER_create_dialog(const char *dialog_file, const StylerCallbackRow *callbacks, int callback_count,
                                        void *client_data, int *response);
QIV_HOST_FN int UF_STYLER_ask_value(int dialog_id, StylerItemValue *value);
QIV_HOST_FN int UF_STYLER_set_value(int dialog_id, StylerItemValue *value);
QIV_HOST_FN int UF_STYLER_free_value(StylerItemValue *value);
QIV_HOST_FN int UF_UI_message_dialog(const char *title, int dialog_type, char **messages, int message_count,
                                     int flag, MessageButtons *buttons, int *response);
/* response 2: a file was chosen and its path is in filename. */
QIV_HOST_FN int UF_UI_create_filebox(const char *prompt, const char *title, const char *filter,
                                     const char *default_name, char filename[HOST_FILEBOX_NAME_SIZE],
                                     int *response);

#ifdef __cplusplus
}
#endif

#endif
