// The built module, loaded from its shared library into a process that links the stand-in host,
// entered through ufusr, run through a short scripted session and unloaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cp1251.h"
#include "standin.h"
#include "support/portable.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

TEST(module, loads_runs_a_scripted_session_and_unloads) {
    const support::Scratch folder;
    // The application folder under UGII_USER_DIR is the first place searched, so the other
    // directory variables of the environment don't matter and need no clearing.
    fs::create_directories(folder / "application");
    fs::copy_file(QIV_DIALOG_FILE, folder / "application" / "qiv_kinematics.dlg");
    portable::set_env("UGII_USER_DIR", folder.path.string());
    portable::set_env("QIV_SYSLOG", "");

    void* module = portable::load_module(QIV_MODULE_FILE);
    ASSERT_NE(module, nullptr) << portable::loader_error();
    // Symbols are looked up by their plain names and carry no type, so each cast has to repeat the
    // exact signature of the entry point.
    auto ufusr = reinterpret_cast<void (*)(char*, int*, int)>(portable::module_symbol(module, "ufusr"));
    auto ask_unload = reinterpret_cast<int (*)()>(portable::module_symbol(module, "ufusr_ask_unload"));
    auto cleanup = reinterpret_cast<void (*)()>(portable::module_symbol(module, "ufusr_cleanup"));
    ASSERT_TRUE(ufusr != nullptr && ask_unload != nullptr && cleanup != nullptr);
    // Internal functions must not be visible from outside the module: a lookup by name finds
    // nothing.
    EXPECT_EQ(portable::module_symbol(module, "load_dialog"), nullptr);
    EXPECT_EQ(portable::module_symbol(module, "report_message"), nullptr);

    std::vector<standin::Action> actions;
    std::string error;
    ASSERT_TRUE(standin::parse_script("list 14\nset OUTUG 1\ntype REAL_6 0.6\ntype REAL_7 0\ntype REAL_8 0.8\napply\ncancel\n",
                                      "session", actions, error));
    standin::SessionOptions options;
    options.source = standin::actions_source(actions);
    int return_code = -1;
    standin::SessionRecord record = standin::run_session(options, [&] {
        char parameter[] = "";
        ufusr(parameter, &return_code, 0);
    });
    EXPECT_EQ(return_code, 0);
    EXPECT_EQ(record.dialogs_run, 1);
    EXPECT_TRUE(record.error.empty()) << record.error;
    EXPECT_EQ(record.initialize_depth, 0);
    EXPECT_EQ(record.unbalanced_terminates, 0);
    EXPECT_EQ(record.leaked_values, 0);
    // item() can give null for an unknown name, so this check stops the test before the pointer is
    // used.
    ASSERT_NE(record.item("LIST"), nullptr);
    EXPECT_EQ(record.item("LIST")->entries.size(), 18u);
    // Entries are counted from 0: of the 18, at 0 to 17, the script's "list 14" picks the one
    // whose name also starts the line in the listing window.
    EXPECT_EQ(record.item("LIST")->integer, 14);
    EXPECT_EQ(record.item("LIST")->entries[14], "AGP630-800b");
    EXPECT_NE(record.listing.find("AGP630-800b>"), std::string::npos) << cp1251::to_utf8(record.listing);
    // The typed direction (0.6, 0, 0.8) has length 1, and its angle from the Z axis is acos(0.8) =
    // 36.8699 degrees.
    EXPECT_NEAR(record.item("REAL_1")->real, 36.8699, 1e-3);
    EXPECT_EQ(record.syslog.front(), "ufusr>start (kinematics)");
    EXPECT_EQ(record.syslog.back(), "ufusr->end (kinematics)");

    // Both calls go through pointers into the module's code, so they have to come before it is
    // unloaded.
    EXPECT_EQ(ask_unload(), 1);
    cleanup();
    EXPECT_TRUE(portable::unload_module(module));
}
