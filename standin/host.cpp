// The host operations outside the dialog: bracketing, failure texts, environment, files, system
// log, listing window, status line, message boxes and the file box; and the session around them.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cp1251.h"
#include "host_path.h"
#include "host_api.h"
#include "host_state.h"
#include "standin.h"

namespace standin {

// The one state of the process, built on first use. run_session resets it by assignment, so the
// reference itself stays valid, but pointers to strings or records inside it do not survive a
// reset.
HostState& host() {
    static HostState state;
    return state;
}

// Stores the detail that UF_get_fail_message prefers to the general text, and hands status back so
// that a caller can return the call directly. A second failure with the same status replaces the
// detail.
int fail(int status, const std::string& text) {
    host().fail_details[status] = text;
    return status;
}

// Calls the listener before returning, and does nothing if none is set. The callers pass a box
// that lives in the record's vector, so a listener must not keep the pointer: a later box may move
// the elements.
void emit(EventKind kind, const std::string& text, const MessageBoxRecord* box) {
    if (host().options.on_event) host().options.on_event(Event{kind, text, box});
}

namespace {

// A null result means that the status has no text, and UF_get_fail_message then prints the number.
const char* base_fail_text(int status) {
    switch (status) {
    case STATUS_NOT_INITIALIZED: return "The host interface is not initialized (UF_initialize was not called)";
    case STATUS_INITIALIZE_REFUSED: return "UF_initialize refused: no licence for the user function";
    case STATUS_BAD_ARGUMENT: return "Invalid argument passed to a host operation";
    case STATUS_NO_DIALOG: return "No dialog with that identifier is open";
    case STATUS_UNKNOWN_ITEM: return "No such dialog item";
    case STATUS_BAD_ATTRIBUTE: return "The dialog item has no such attribute";
    case STATUS_BAD_VALUE: return "Invalid value for the dialog item";
    case STATUS_DIALOG_FILE_MISSING: return "Cannot open the dialog file";
    case STATUS_DIALOG_FILE_MALFORMED: return "The dialog file is malformed";
    case STATUS_DIALOG_OPEN: return "Another modal dialog is already open";
    case STATUS_FILEBOX_NAME_TOO_LONG: return "The chosen file name is too long for the file box";
    default: return nullptr;
    }
}

bool is_regular_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string syslog_path() {
    std::string setting;
    // Unset, the log stays in the session record: a shared file would grow without bound and
    // belong to whoever ran first.
    if (!environment_variable("QIV_SYSLOG", setting)) return {};
    return setting;
}

// Every part ends in a newline: title T with lines a and b gives three lines. Button labels are
// left out.
std::string MessageBoxRecord::text() const {
    std::string out;
    if (!title.empty()) out += title + "\n";
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// The pointer leads into this record's items and is null for an unknown name.
const ItemState* SessionRecord::item(std::string_view name) const {
    for (const ItemState& it : dialog.items)
        if (it.name == name) return &it;
    return nullptr;
}

// Resets the state, runs enter and returns what was recorded. Sessions cannot be nested: an inner
// one would wipe the state of the outer.
SessionRecord run_session(const SessionOptions& options, const std::function<void()>& enter) {
    HostState& h = host();
    h = HostState{};
    h.options = options;
    h.syslog_file = syslog_path();
    if (enter) enter();
    // Depth and leaked values must be read before the record is moved out and the state reset. A
    // depth above 0 means that UF_initialize succeeded more often than UF_terminate.
    h.record.initialize_depth = h.depth;
    h.record.leaked_values = release_handed_out();
    SessionRecord record = std::move(h.record);
    h = HostState{};
    return record;
}

}  // namespace standin

using standin::host;

extern "C" {

int UF_initialize(void) {
    standin::HostState& h = host();
    // A negative limit never refuses. The count is of successes, not of open brackets, so
    // UF_terminate gives nothing back: with a limit of 2 the third call is refused even if the
    // first two were closed.
    if (h.options.refuse_initialize_after >= 0 && h.initialize_successes >= h.options.refuse_initialize_after)
        return standin::STATUS_INITIALIZE_REFUSED;
    ++h.initialize_successes;
    ++h.depth;
    return 0;
}

int UF_terminate(void) {
    standin::HostState& h = host();
    // The surplus call is counted and depth stays at 0, so it cannot hide a missing UF_terminate
    // later on.
    if (h.depth == 0) {
        ++h.record.unbalanced_terminates;
        return standin::STATUS_NOT_INITIALIZED;
    }
    --h.depth;
    return 0;
}

// Looks for the recorded detail first, then the general text, then prints the number. snprintf
// cuts a long text to the buffer and always terminates it.
int UF_get_fail_message(int status, char message[HOST_FAIL_MESSAGE_SIZE]) {
    if (message == nullptr) return standin::STATUS_BAD_ARGUMENT;
    const standin::HostState& h = host();
    auto detail = h.fail_details.find(status);
    const char* base = standin::base_fail_text(status);
    if (status == 0)
        std::snprintf(message, HOST_FAIL_MESSAGE_SIZE, "No error");
    else if (detail != h.fail_details.end())
        std::snprintf(message, HOST_FAIL_MESSAGE_SIZE, "%s", detail->second.c_str());
    else if (base != nullptr)
        std::snprintf(message, HOST_FAIL_MESSAGE_SIZE, "%s", base);
    else
        std::snprintf(message, HOST_FAIL_MESSAGE_SIZE, "Unknown host status %d", status);
    return 0;
}

int UF_print_syslog(const char* text, int) {
    if (text == nullptr) return standin::STATUS_BAD_ARGUMENT;
    standin::HostState& h = host();
    h.record.syslog.emplace_back(text);
    standin::emit(standin::EventKind::syslog, text);
    if (h.syslog_file.empty()) return 0;
    errno = 0;
    std::FILE* file = std::fopen(h.syslog_file.c_str(), "ab");
    std::size_t length = std::strlen(text);
    bool written = file != nullptr && std::fwrite(text, 1, length, file) == length &&
                   (length > 0 && text[length - 1] == '\n' ? true : std::fputc('\n', file) != EOF);
    if (file != nullptr && std::fclose(file) != 0) written = false;
    // The first failure is kept for whoever runs the session to report.
    if (!written && h.record.syslog_failure.empty())
        h.record.syslog_failure = h.syslog_file + ": " + (errno != 0 ? std::strerror(errno) : "write failed");
    return 0;
}

int UF_translate_variable(const char* name, char** value) {
    if (value == nullptr) return standin::STATUS_BAD_ARGUMENT;
    *value = nullptr;
    if (name == nullptr) return standin::STATUS_BAD_ARGUMENT;
    std::string raw;
    // An unset variable is not an error: the status is 0 and the value stays null.
    if (!standin::environment_variable(name, raw)) return 0;
    // The module sees Windows-1251, whatever the process environment holds.
    std::string& kept = host().variables[name];
    kept = cp1251::from_utf8(raw);
    *value = kept.data();
    return 0;
}

int UF_CFI_ask_file_exist(const char* path, int* missing) {
    if (path == nullptr || missing == nullptr) return standin::STATUS_BAD_ARGUMENT;
    *missing = standin::is_regular_file(host_path::to_native(path)) ? 0 : 1;
    return 0;
}

int UF_UI_is_listing_window_open(unsigned char* open) {
    if (open == nullptr) return standin::STATUS_BAD_ARGUMENT;
    *open = host().record.listing_open ? 1 : 0;
    return 0;
}

int UF_UI_open_listing_window(void) {
    standin::SessionRecord& r = host().record;
    r.listing_open = true;
    ++r.listing_opens;
    return 0;
}

// The text is appended as it comes; line breaks are up to the caller.
int UF_UI_write_listing_window(const char* text) {
    if (text == nullptr) return standin::STATUS_BAD_ARGUMENT;
    host().record.listing += text;
    standin::emit(standin::EventKind::listing_write, text);
    return 0;
}

int UF_UI_set_status(const char* text) {
    if (text == nullptr) return standin::STATUS_BAD_ARGUMENT;
    standin::SessionRecord& r = host().record;
    r.status_line = text;
    r.status_history.emplace_back(text);
    standin::emit(standin::EventKind::status_line, text);
    return 0;
}

int uc1601(const char* text, int) {
    if (text == nullptr) return standin::STATUS_BAD_ARGUMENT;
    standin::MessageBoxRecord box;
    box.lines.emplace_back(text);
    std::vector<standin::MessageBoxRecord>& boxes = host().record.boxes;
    // Stored before it is announced, so that the listener gets the address of the recorded box and
    // not of the emptied local one.
    boxes.push_back(std::move(box));
    standin::emit(standin::EventKind::message_box, text, &boxes.back());
    return 0;
}

int UF_UI_message_dialog(const char* title, int, char** messages, int message_count, int, MessageButtons* buttons,
                         int* response) {
    if (message_count < 0 || (message_count > 0 && messages == nullptr)) return standin::STATUS_BAD_ARGUMENT;
    standin::MessageBoxRecord box;
    box.message_dialog = true;
    if (title != nullptr) box.title = title;
    for (int n = 0; n < message_count; ++n) box.lines.emplace_back(messages[n] != nullptr ? messages[n] : "");
    int pressed = 0;
    // A separate flag, because 0 is a possible response of a button and cannot mark "none yet".
    bool have_pressed = false;
    if (buttons != nullptr) {
        const struct {
            unsigned char on;
            const char* label;
            int response;
        } rows[] = {{buttons->button1, buttons->label1, buttons->response1},
                    {buttons->button2, buttons->label2, buttons->response2},
                    {buttons->button3, buttons->label3, buttons->response3}};
        // With button 1 off and buttons 2 and 3 on, both labels are recorded and the response is
        // that of button 2. With no button on it stays 0.
        for (const auto& row : rows) {
            if (row.on == 0) continue;
            box.buttons.emplace_back(row.label != nullptr ? row.label : "");
            // The user dismisses the box with its first button.
            if (!have_pressed) pressed = row.response;
            have_pressed = true;
        }
    }
    if (response != nullptr) *response = pressed;
    std::vector<standin::MessageBoxRecord>& boxes = host().record.boxes;
    boxes.push_back(std::move(box));
    standin::emit(standin::EventKind::message_box, boxes.back().text(), &boxes.back());
    return 0;
}

int UF_UI_create_filebox(const char* prompt, const char* title, const char* filter, const char*,
                         char filename[HOST_FILEBOX_NAME_SIZE], int* response) {
    if (filename == nullptr || response == nullptr) return standin::STATUS_BAD_ARGUMENT;
    standin::HostState& h = host();
    standin::FileboxRequest request{prompt != nullptr ? prompt : "", title != nullptr ? title : "",
                                    filter != nullptr ? filter : ""};
    h.record.fileboxes.push_back(request);

    bool chosen = false;
    std::string path;
    // Prepared answers are used up in order, one for each box; only when they run out is the next
    // action of the session asked for.
    if (h.filebox_answers_used < h.options.filebox_answers.size()) {
        const auto& answer = h.options.filebox_answers[h.filebox_answers_used++];
        chosen = answer.first;
        path = answer.second;
    } else {
        standin::Action action;
        if (standin::next_action(&request, action)) {
            if (action.kind == standin::ActionKind::filebox) {
                chosen = !action.cancel;
                path = action.text;
            } else {
                // Acting elsewhere in the dialog dismisses the box; that action comes next.
                h.pending = std::move(action);
                h.has_pending = true;
            }
        }
    }
    *response = standin::FILEBOX_CANCELLED;
    if (!chosen) return 0;
    // A name as long as the buffer leaves no room for the terminating zero, so the longest
    // accepted is one byte shorter. The response already says cancelled, and filename is
    // untouched.
    if (path.size() >= HOST_FILEBOX_NAME_SIZE)
        return standin::fail(standin::STATUS_FILEBOX_NAME_TOO_LONG,
                             "File name longer than " + std::to_string(HOST_FILEBOX_NAME_SIZE - 1) +
                                 " bytes refused by the file box");
    std::memcpy(filename, path.c_str(), path.size() + 1);
    *response = standin::FILEBOX_CHOSEN;
    return 0;
}

}  // extern "C"
