// The stand-in host's session state. The host's C interface carries no context, so the state of
// the one running session sits behind host(); run_session replaces it as a whole.
#ifndef QIV_STANDIN_HOST_STATE_H
#define QIV_STANDIN_HOST_STATE_H

#include <filesystem>
#include <map>
#include <string>

#include "host_api.h"
#include "standin.h"

namespace standin {

// A variable of the process environment in UTF-8; false when unset. An empty value counts as set.
bool environment_variable(const char* name, std::string& value);

struct OpenDialog {
    int id = 0;
    DialogState state;
    const StylerCallbackRow* callbacks = nullptr;
    int callback_count = 0;
    void* client_data = nullptr;
};

struct HostState {
    SessionOptions options;
    SessionRecord record;
    int depth = 0;
    int initialize_successes = 0;
    std::map<int, std::string> fail_details;  // the latest text of a status whose text has details
    // Everything asking handed out, so that free releases exactly that: value -> number of texts
    // in the array it heads, or -1 for a single text.
    std::map<const void*, int> handed_out;
    std::map<std::string, std::string> variables;  // translated values; they stay valid for the session
    OpenDialog* dialog = nullptr;
    int next_dialog_id = 1;
    std::size_t filebox_answers_used = 0;
    bool source_ended = false;
    bool has_pending = false;  // an action that closed a file box waits for delivery
    Action pending;
    std::string syslog_file;
};

HostState& host();

// Records the detailed failure text of a status and returns the status.
int fail(int status, const std::string& text);

void emit(EventKind kind, const std::string& text, const MessageBoxRecord* box = nullptr);

// The reading of a dialog file behind read_dialog_file: 0, STATUS_DIALOG_FILE_MISSING or
// STATUS_DIALOG_FILE_MALFORMED with the message.
int load_dialog_file(const std::filesystem::path& native_path, DialogState& dialog, std::string& error);

// Pulls the next action from the source for the view; false when the source has ended.
bool next_action(const FileboxRequest* filebox, Action& action);

// Frees whatever asking handed out and the session has not released; returns how many.
int release_handed_out();

}  // namespace standin

#endif
