// The launcher of the dialog commands: runs the module in the stand-in host, as the host would,
// and shows what it showed.
#ifndef QIV_APP_SESSION_H
#define QIV_APP_SESSION_H

#include <cstdio>
#include <string>
#include <vector>

#include "standin.h"

// Where this installation keeps the module, and the folder for UGII_USER_DIR (the one holding
// application/qiv_kinematics.dlg): beside qivk, as in the build tree and the Windows package, or
// in ../lib/qiv_kinematics and ../share/qiv_kinematics, as cmake --install and the Debian
// package lay them out.
struct Installation {
    std::string module_folder;
    std::string data_folder;
};
Installation locate_installation();

// The module of this installation.
std::string default_module_path();

// Loads the module with the platform's loader, enters it through ufusr inside a stand-in session
// configured by options, then cleans it up and unloads it. UGII_USER_DIR is pointed at the
// installation when it is not set, so the module finds the installed dialog file. Returns false
// with a one-line message when the module cannot be loaded or lacks its entry points; what the
// session showed is in record either way.
bool run_module_session(const std::string& module_path, const standin::SessionOptions& options,
                        standin::SessionRecord& record, std::string& error);

// "FILE: why" when a session of this process could not write the system log to the file
// QIV_SYSLOG names; empty when none failed.
const std::string& system_log_failure();

// Why a session that opened no dialog calculated nothing, with the module's own message when it
// showed one.
std::string session_failure(const standin::SessionRecord& record);

// A session fed by a fixed list of actions, its listing writes and message boxes printed to out as
// they come (out null: nothing printed).
bool run_actions(const std::vector<standin::Action>& actions, std::FILE* out, standin::SessionRecord& record,
                 std::string& error);

// Live printing of what the host shows, in UTF-8: listing writes as they are, message boxes framed.
// Tracks whether the output ends inside a line, so that a box or a prompt starts on a fresh line.
struct ShowState {
    std::FILE* out = stdout;
    bool mid_line = false;
};
void show_event(ShowState& show, const standin::Event& event);
// Ends a line the listing left open.
void show_line_end(ShowState& show);

// The dialog's items in UTF-8, one a line: name, label, value, and whether it can be used now;
// with_entries lists the list's entries too.
void print_dialog(std::FILE* out, const standin::DialogState& dialog, bool with_entries);

#endif
