// The front end of the stand-in host: what qivk and the tests use to run a module's dialog in it.
//
// The stand-in host is libufun (libufun.so / libufun.dll): it implements the host operations of
// host_api.h. A front end configures a session, calls the module's entry point inside
// run_session, feeds the dialog user actions, and reads back what the host showed.
//
// Every text in the records below is Windows-1251, as the module wrote it; the front end converts
// at its edge. Item names are ASCII.
#ifndef QIV_STANDIN_H
#define QIV_STANDIN_H

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(_WIN32)
#  if defined(QIV_HOST_IMPLEMENTATION)
#    define QIV_STANDIN_API __declspec(dllexport)
#  else
#    define QIV_STANDIN_API __declspec(dllimport)
#  endif
#else
#  define QIV_STANDIN_API __attribute__((visibility("default")))
#endif

namespace standin {

// The stand-in's own non-zero statuses. UF_get_fail_message gives a text for each; for the
// dialog-file and item statuses the text names the file and line, or the item.
enum Status : int {
    STATUS_NOT_INITIALIZED = 1001,     // UF_terminate without UF_initialize, or a call outside the bracket
    STATUS_INITIALIZE_REFUSED = 1002,  // SessionOptions::refuse_initialize_after
    STATUS_BAD_ARGUMENT = 1003,        // a null pointer or count out of range
    STATUS_NO_DIALOG = 1004,           // the dialog identifier names no open dialog
    STATUS_UNKNOWN_ITEM = 1005,
    STATUS_BAD_ATTRIBUTE = 1006,       // the item has no such attribute
    STATUS_BAD_VALUE = 1007,           // e.g. a list entry or choice that does not exist
    STATUS_DIALOG_FILE_MISSING = 1008,
    STATUS_DIALOG_FILE_MALFORMED = 1009,
    STATUS_DIALOG_OPEN = 1010,         // a second modal dialog while one is open
    STATUS_FILEBOX_NAME_TOO_LONG = 1011,
};

// The file box's response when the user chose a file; any other value means cancelled.
inline constexpr int FILEBOX_CHOSEN = 2;
inline constexpr int FILEBOX_CANCELLED = 3;

enum class ItemKind { list, choice, toggle, real, text, button, group };

// One item of the dialog as the user sees it.
struct ItemState {
    std::string name;
    ItemKind kind = ItemKind::group;
    std::string label;                 // attribute 3
    int sensitive = 1;                 // attribute 0
    int switched = 1;                  // attribute 1
    int integer = 0;                   // choice and toggle value; list selection (-1: none)
    double real = 0.0;                 // real value
    std::string text;                  // text value
    std::vector<std::string> entries;  // list entries (attribute 6)
    std::vector<std::pair<int, std::string>> options;  // choice: value and caption
};

struct DialogState {
    std::string file;  // the path as opened (platform separators)
    std::string title;
    std::vector<ItemState> items;
};

enum class ActionKind {
    choose,         // list NAME? ROW: select a list entry, then LIST activate (reason 0)
    set,            // set NAME VALUE: toggle or choice, then value changed (reason 1)
    type,           // type NAME TEXT: put a value into a real or text field; no callback
    confirm,        // confirm NAME: activate a real or text field (reason 0)
    type_confirm,   // text NAME TEXT: type, then confirm
    press,          // press NAME: activate a button (reason 0)
    apply,          // the dialog's Apply (reason 5)
    cancel,         // the dialog's Cancel (reason 7); closes when the callback returns 1
    filebox,        // the answer to the open file box: text is the path, cancelled when `cancel`
};

struct Action {
    ActionKind kind = ActionKind::apply;
    std::string item;    // item name; for choose empty means the first list item
    std::string text;    // typed text or file-box path, Windows-1251
    int number = 0;      // list row, toggle or choice value
    bool cancel = false; // filebox: the box was cancelled
    std::string origin;  // where it came from, e.g. "run.qivk:4", for error messages
};

// The file box the module opened, as the front end needs it to answer.
struct FileboxRequest {
    std::string prompt;
    std::string title;
    std::string filter;
};

// What the action source sees when it is asked for the next action. filebox is non-null while a
// file box waits for its answer (a filebox action); any other action cancels the box and is
// delivered after it.
struct SessionView {
    const DialogState& dialog;
    const FileboxRequest* filebox;
};

// Returns false when there are no more actions: the host then delivers Cancel and closes the
// dialog.
using ActionSource = std::function<bool(const SessionView& view, Action& next)>;

struct MessageBoxRecord {
    bool message_dialog = false;     // UF_UI_message_dialog; otherwise uc1601
    std::string title;               // message_dialog only
    std::vector<std::string> lines;  // uc1601: one entry, the text
    std::vector<std::string> buttons;  // labels of the buttons that are on
    // The box as one text: the title (if any) and the lines, each followed by '\n'.
    QIV_STANDIN_API std::string text() const;
};

enum class EventKind { listing_write, message_box, status_line, syslog };

struct Event {
    EventKind kind;
    std::string text;          // listing write, status text, syslog text
    const MessageBoxRecord* box;    // message_box only
};

struct SessionOptions {
    ActionSource source;  // no source: every dialog is cancelled at once
    // Answers to the file boxes, consumed in order before the source is asked: (true, path)
    // chooses the path (Windows-1251), (false, "") cancels the box.
    std::vector<std::pair<bool, std::string>> filebox_answers;
    // Called for each listing write, message box, status-line text and syslog line as it happens.
    std::function<void(const Event&)> on_event;
    // UF_initialize succeeds this many times, then fails (STATUS_INITIALIZE_REFUSED); -1: never.
    int refuse_initialize_after = -1;
};

struct SessionRecord {
    std::string listing;                  // everything written to the listing window
    int listing_opens = 0;                // UF_UI_open_listing_window calls
    bool listing_open = false;
    std::vector<MessageBoxRecord> boxes;        // in order
    std::string status_line;              // the latest text
    std::vector<std::string> status_history;
    std::vector<std::string> syslog;      // one entry per UF_print_syslog call, as given
    // "FILE: why" when the file QIV_SYSLOG names could not take the log; the host itself goes on.
    std::string syslog_failure;
    std::vector<FileboxRequest> fileboxes;
    std::vector<std::string> dialog_files;  // every path UF_STYLER_create_dialog was given
    int dialogs_run = 0;                  // dialogs that opened and ran
    DialogState dialog;                   // the last dialog that ran, as it was when it closed
    int initialize_depth = 0;             // at the end; 0 when every initialize was terminated
    int unbalanced_terminates = 0;        // UF_terminate calls without a matching UF_initialize
    int leaked_values = 0;                // asked values not released with UF_STYLER_free_value
    // Non-empty when an action could not be delivered ("ORIGIN: message"). The dialog was then
    // closed without calling Cancel and no further action was taken.
    std::string error;

    // The item of the last dialog with that name, or null.
    QIV_STANDIN_API const ItemState* item(std::string_view name) const;
};

// Runs enter() (which calls the module's entry point) inside a fresh host session and returns
// what the host showed. Sessions do not nest.
QIV_STANDIN_API SessionRecord run_session(const SessionOptions& options, const std::function<void()>& enter);

// An action source that hands out the actions in order.
QIV_STANDIN_API ActionSource actions_source(std::vector<Action> actions);

// The action script: one action a line, in UTF-8 (typed texts become Windows-1251):
//   list ROW | set NAME VALUE | type NAME TEXT | confirm NAME | text NAME TEXT | press NAME |
//   about | filebut | apply | cancel | filebox PATH | filebox cancel
// Blank lines and lines whose first non-blank character is '#' are skipped. TEXT is the rest of
// the line after one blank (so it may hold blanks and ';').
enum class ParseResult { action, skip, error };
QIV_STANDIN_API ParseResult parse_action(std::string_view line, Action& action, std::string& error);
// Parses a whole script; origin names the file in the actions' origins and in the error
// ("FILE:LINE: message"). Returns false on the first bad line.
QIV_STANDIN_API bool parse_script(std::string_view text, const std::string& origin, std::vector<Action>& actions,
                                  std::string& error);

// Why the action cannot be delivered to the dialog as it is now (unknown item, wrong kind,
// insensitive item, row or value out of range, a file-box answer without a box), or empty.
QIV_STANDIN_API std::string check_action(const DialogState& dialog, const Action& action);

// Reads a dialog file (the path in the platform's form). On failure returns false and a one-line
// message naming the file and, for a malformed line, its number.
QIV_STANDIN_API bool read_dialog_file(const std::string& path, DialogState& dialog, std::string& error);

// Where UF_print_syslog writes besides the session record: the file named by QIV_SYSLOG; when
// unset or empty, nowhere. Empty result: no file.
QIV_STANDIN_API std::string syslog_path();

}  // namespace standin

#endif
