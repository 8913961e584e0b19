// Runs the dialog's callback table in the stand-in host from an action script, and shows what the
// host showed in UTF-8.
#ifndef QIV_TESTS_DIALOG_SESSION_H
#define QIV_TESTS_DIALOG_SESSION_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin.h"

struct Shown {
    standin::SessionRecord record;

    std::string listing() const;
    // Each box as MessageBoxRecord::text() gives it.
    std::vector<std::string> boxes() const;
    double field(int n) const;  // REAL_n
    const standin::ItemState& item(std::string_view name) const;
};

// The script in the stand-in's action syntax; the dialog opens from the source tree's dialog
// file. The dialog is cancelled when the script ends. With a machines folder (ending in a
// separator) the dialog runs as the module runs it, with a state of its own that looks for
// qiv_machines.toml there; without, it has no state and offers the built-in rows.
Shown run_dialog(std::string_view script, std::vector<std::pair<bool, std::string>> fileboxes = {},
                 int refuse_initialize_after = -1, const std::string& machines_folder = {});

// The session, checked for what every session must leave behind: no delivery error, no value
// left unreleased, every initialise terminated.
Shown run_clean_dialog(std::string_view script, std::vector<std::pair<bool, std::string>> fileboxes = {},
                       const std::string& machines_folder = {});

#endif
