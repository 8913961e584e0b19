// Runs the dialog's callback table in the stand-in host from an action script, and shows what the
// host showed in UTF-8.
#ifndef QIV_TESTS_DIALOG_SESSION_H
#define QIV_TESTS_DIALOG_SESSION_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin.h"

// The source tree: QIV_SOURCE_DIR, or the tree this test was built from.
std::string source_root();

// Golden files: the whole file as bytes, the sorted stems of a folder's files ending in
// extension, and whether QIV_UPDATE_GOLDEN asks for the expected files to be rewritten.
std::string read_file(const std::string& path);
std::vector<std::string> case_names(const std::string& dir, const std::string& extension);
// Compares actual with the expected file, or rewrites it.
void check_golden(const std::string& actual, const std::string& expected_path);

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
