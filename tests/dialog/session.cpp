/*
 * Plays a script of user actions to the dialog and hands back the host's record of what happened.
 * run_dialog parses the script, then lets standin::run_session call a lambda that opens the dialog
 * between one initialise and its terminate; run_clean_dialog goes through it and checks the record
 * that comes back. The Shown accessors read that record once the session is over, and listing()
 * and boxes() convert its Windows-1251 texts on the way out.
 */
#include "session.h"

#include <gtest/gtest.h>

#include "callbacks.h"
#include "dialog.h"
#include "cp1251.h"
#include "support/files.h"
#include "support/portable.h"

namespace {

std::string dialog_file() { return (support::source_dir() / "host" / "qiv_kinematics.dlg").string(); }

}  // namespace

std::string Shown::listing() const { return cp1251::to_utf8(record.listing); }

std::vector<std::string> Shown::boxes() const {
    std::vector<std::string> texts;
    for (const standin::MessageBoxRecord& box : record.boxes) texts.push_back(cp1251::to_utf8(box.text()));
    return texts;
}

double Shown::field(int n) const { return item("REAL_" + std::to_string(n)).real; }

const standin::ItemState& Shown::item(std::string_view name) const {
    // Static because the function returns a reference, so the fallback has to outlive the call. An
    // unknown name fails the test, and the caller goes on with a default item.
    static const standin::ItemState missing{};
    const standin::ItemState* found = record.item(name);
    EXPECT_NE(found, nullptr) << name;
    return found != nullptr ? *found : missing;
}

Shown run_dialog(std::string_view script, std::vector<std::pair<bool, std::string>> fileboxes,
                 int refuse_initialize_after, const std::string& machines_folder) {
    // The host's system log stays in the record, not in a file.
    portable::set_env("QIV_SYSLOG", "");
    std::vector<standin::Action> actions;
    std::string error;
    // EXPECT, since gtest's ASSERT macros need a function returning void. After a bad script the
    // session still runs, with whatever actions the parser left.
    EXPECT_TRUE(standin::parse_script(script, "test", actions, error)) << error;
    standin::SessionOptions options;
    options.source = standin::actions_source(actions);
    options.filebox_answers = std::move(fileboxes);
    options.refuse_initialize_after = refuse_initialize_after;
    const std::string path = dialog_file();
    Shown shown;
    DialogSession session;
    session.machines_folder = machines_folder;
    void* client_data = machines_folder.empty() ? nullptr : &session;
    shown.record = standin::run_session(options, [&path, client_data] {
        // A refused initialise has nothing to terminate, so this path leaves before UF_terminate.
        if (UF_initialize() != 0) return;
        int response = 0;
        UF_STYLER_create_dialog(path.c_str(), callback_table, CALLBACK_COUNT, client_data, &response);
        UF_terminate();
    });
    return shown;
}

Shown run_clean_dialog(std::string_view script, std::vector<std::pair<bool, std::string>> fileboxes,
                       const std::string& machines_folder) {
    Shown shown = run_dialog(script, std::move(fileboxes), -1, machines_folder);
    EXPECT_EQ(shown.record.error, "");
    // Without this check a session that opened no dialog could pass the zero counts below.
    EXPECT_EQ(shown.record.dialogs_run, 1);
    EXPECT_EQ(shown.record.leaked_values, 0);
    EXPECT_EQ(shown.record.initialize_depth, 0);
    EXPECT_EQ(shown.record.unbalanced_terminates, 0);
    return shown;
}
