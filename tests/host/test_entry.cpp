// ufusr and the dialog search over the seven directory variables, on the stand-in host. The
// test's own callback table replaces the dialog layer: its constructor logs a line, so the system
// log shows where the dialog opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "callbacks.h"
#include "cp1251.h"
#include "entry.h"
#include "host_api.h"
#include "standin.h"
#include "support/portable.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// The early return on a refused UF_initialize skips UF_terminate, so a terminate runs just for an
// initialize that succeeded. An unmatched call here would show in the depth and
// unbalanced_terminates checks of enter().
int construct_cb(int, void*, StylerCallbackData*) {
    // Callbacks bracket their work; the host must take the nesting.
    if (UF_initialize() != 0) return 0;
    UF_print_syslog("constructed", 0);
    UF_terminate();
    return 0;
}

int cancel_cb(int, void*, StylerCallbackData*) { return 1; }

// The order is the order of the search: the tests build the expected log lines by walking this
// array, and HOME must stay last because the first test takes the six before it as unset.
constexpr const char* variables[] = {"UGII_USER_DIR", "UGII_SITE_DIR", "UGII_VENDOR_DIR", "USER_UFUN",
                                     "UGII_INITIAL_UFUN_DIR", "UGII_TMP_DIR", "HOME"};

// The log is compared byte for byte, so the Cyrillic parts are CP1251 bytes and the trailing
// space, line end and space belong to the expected line.
std::string unset_line(const char* variable) {
    return std::string(u8"Переменная "_cp1251) + variable + u8" - не установлена \n "_cp1251;
}

// Each test starts with none of the seven variables set, so the environment of whoever runs the
// tests can't lead the search to another dialog file. A test then sets just the ones it is about.
class DialogSearch : public ::testing::Test {
protected:
    // Short, so that the failure texts (bounded by the host) still hold the whole path.
    support::Scratch scratch{"e"};
    // Initialized from scratch, so it has to be declared after it: members are initialized in the
    // order of their declaration.
    const fs::path folder = scratch.path;
    std::vector<std::pair<std::string, std::string>> saved;

    void SetUp() override {
        for (const char* v : variables) {
            const char* value = std::getenv(v);
            // The value is copied into a string before the variable is unset, since the pointer
            // from getenv need not stay valid once the environment changes.
            if (value != nullptr) saved.emplace_back(v, value);
            portable::unset_env(v);
        }
        portable::set_env("QIV_SYSLOG", "");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved) portable::set_env(name.c_str(), value);
    }
    // Creates the missing folders first, as copy_file doesn't. The name given to the copy is the
    // one the search appends to each folder, whatever QIV_DIALOG_FILE is called.
    void install(const fs::path& where) {
        fs::create_directories(where);
        fs::copy_file(QIV_DIALOG_FILE, where / "qiv_kinematics.dlg", fs::copy_options::overwrite_existing);
    }
    // Runs ufusr; stderr is what report_host_error wrote.
    standin::SessionRecord enter(std::string& stderr_text, int& return_code, standin::SessionOptions options = {}) {
        // Starts at -1 so that a 0 seen afterwards was stored by ufusr, whatever the caller had
        // put there.
        return_code = -1;
        // GoogleTest allows one stderr capture at a time, so a test that captures for itself calls
        // run_session directly and not enter().
        testing::internal::CaptureStderr();
        standin::SessionRecord record = standin::run_session(options, [&] {
            char parameter[] = "ignored";
            ufusr(parameter, &return_code, 7);
        });
        stderr_text = testing::internal::GetCapturedStderr();
        EXPECT_EQ(record.initialize_depth, 0);
        EXPECT_EQ(record.unbalanced_terminates, 0);
        return record;
    }
};

}  // namespace

// Defined outside the unnamed namespace, where other sources could not link to it. The row with
// the null callback ends the table and stays last. CALLBACK_COUNT has to match the rows: more of
// them don't compile, and fewer leave zeroed rows after the end mark.
const StylerCallbackRow callback_table[CALLBACK_COUNT] = {
    {STYLER_DIALOG_INDEX, STYLER_REASON_CONSTRUCTED, 0, construct_cb},
    {STYLER_DIALOG_INDEX, STYLER_REASON_CANCEL, 0, cancel_cb},
    {STYLER_NULL_OBJECT, STYLER_REASON_END_OF_TABLE, 0, nullptr},
};

TEST_F(DialogSearch, only_home_with_the_file_directly_in_it) {
    install(folder);
    portable::set_env("HOME", folder.string());
    std::string errors;
    int return_code = 0;
    standin::SessionRecord record = enter(errors, return_code);

    // The log shows paths joined with backslashes, while the failure text and the opened file's
    // name use the file system's own separator, so the two kinds are built separately.
    const std::string application = folder.string() + "\\application\\qiv_kinematics.dlg";
    const std::string direct = folder.string() + "\\qiv_kinematics.dlg";
    std::vector<std::string> expected = {"ufusr>start (kinematics)"};
    for (int n = 0; n < 6; ++n) expected.push_back(unset_line(variables[n]));
    expected.insert(expected.end(), {application, direct, "constructed", "ufusr->end (kinematics)"});
    EXPECT_EQ(record.syslog, expected);

    const std::string failure = "cannot open the dialog file " + (folder / "application" / "qiv_kinematics.dlg").string();
    ASSERT_EQ(record.status_history.size(), 1u);
    // rfind from position 0 tests for a prefix: the text has to begin with the failure and path,
    // and what the host adds after them is left open.
    EXPECT_EQ(record.status_history[0].rfind(failure, 0), 0u) << record.status_history[0];
    EXPECT_EQ(errors, record.status_history[0] + "\n");
    EXPECT_EQ(record.dialogs_run, 1);
    EXPECT_EQ(record.dialog.file, (folder / "qiv_kinematics.dlg").string());
    EXPECT_TRUE(record.boxes.empty());
    EXPECT_EQ(return_code, 0);
}

// The very first path opens the dialog, so the search ends there: the five unset variables that
// follow leave no log line, and HOME, though set, is not tried.
TEST_F(DialogSearch, user_dir_with_the_file_in_its_application_folder_is_the_only_path_tried) {
    install(folder / "application");
    portable::set_env("UGII_USER_DIR", folder.string());
    portable::set_env("HOME", "/nonexistent");
    std::string errors;
    int return_code = -1;
    standin::SessionRecord record = enter(errors, return_code);
    EXPECT_EQ(record.syslog, (std::vector<std::string>{"ufusr>start (kinematics)",
                                                       folder.string() + "\\application\\qiv_kinematics.dlg",
                                                       "constructed", "ufusr->end (kinematics)"}));
    EXPECT_EQ(record.dialog_files.size(), 1u);
    EXPECT_EQ(errors, "");
    EXPECT_TRUE(record.status_history.empty());
}

TEST_F(DialogSearch, a_value_ending_in_a_backslash_is_used_as_it_is) {
    install(folder / "application");
    portable::set_env("UGII_SITE_DIR", (folder.string() + "\\").c_str());
    std::string errors;
    int return_code = -1;
    standin::SessionRecord record = enter(errors, return_code);
    ASSERT_GE(record.syslog.size(), 3u);
    EXPECT_EQ(record.syslog[1], unset_line("UGII_USER_DIR"));
    EXPECT_EQ(record.syslog[2], folder.string() + "\\\\application\\qiv_kinematics.dlg");
    EXPECT_EQ(record.dialogs_run, 1);
}

TEST_F(DialogSearch, no_variable_defined_logs_seven_lines_and_shows_the_dont_load_box) {
    std::string errors;
    int return_code = -1;
    standin::SessionRecord record = enter(errors, return_code);
    std::vector<std::string> expected = {"ufusr>start (kinematics)"};
    for (const char* v : variables) expected.push_back(unset_line(v));
    expected.push_back("ufusr->end (kinematics)");
    EXPECT_EQ(record.syslog, expected);
    ASSERT_EQ(record.boxes.size(), 1u);
    EXPECT_EQ(record.boxes[0].lines, std::vector<std::string>{"Don't load qiv_kinematics.dlg  \n "});
    EXPECT_EQ(record.dialogs_run, 0);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(return_code, 0);

    // Called directly, load_dialog answers -1 for a search with nothing to try, while ufusr above
    // stores 0 for the same case.
    EXPECT_EQ(standin::run_session({}, [] { EXPECT_EQ(load_dialog(), -1); }).boxes.size(), 1u);
}

TEST_F(DialogSearch, every_attempt_failing_with_a_positive_status_reports_each_and_shows_no_box) {
    portable::set_env("UGII_TMP_DIR", (folder / "a").string());
    portable::set_env("HOME", (folder / "b").string());
    int result = 0;
    testing::internal::CaptureStderr();
    standin::SessionRecord record = standin::run_session({}, [&] {
        UF_initialize();
        result = load_dialog();
        UF_terminate();
    });
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, standin::STATUS_DIALOG_FILE_MISSING);
    // Two variables with two paths each: a/application, a, b/application and b, none of which
    // exists. Each failure adds a status line, so the last one, at index 3, names the file
    // directly in b.
    EXPECT_EQ(record.dialog_files.size(), 4u);
    ASSERT_EQ(record.status_history.size(), 4u);
    EXPECT_EQ(record.status_line, record.status_history[3]);
    EXPECT_NE(record.status_line.find((folder / "b" / "qiv_kinematics.dlg").string()), std::string::npos);
    std::string all;
    for (const std::string& line : record.status_history) all += line + "\n";
    EXPECT_EQ(errors, all);
    EXPECT_TRUE(record.boxes.empty());
}

TEST_F(DialogSearch, a_value_longer_than_the_usual_path_buffer_is_tried_whole) {
    // Long paths are made of 60-character names, because a single name has a much lower limit than
    // a path. From a folder of 30 characters each step adds 61, so the loop stops after five, at
    // 335.
    fs::path deep = folder;
    while (deep.string().size() < 300) deep /= std::string(60, 'd');
    install(deep);
    portable::set_env("HOME", deep.string());
    std::string errors;
    int return_code = -1;
    standin::SessionRecord record = enter(errors, return_code);
    EXPECT_EQ(record.dialogs_run, 1);
    // The application folder is tried first and fails, so the last entry is the direct path, kept
    // with the backslash the search put in.
    EXPECT_EQ(record.dialog_files.back(), deep.string() + "\\qiv_kinematics.dlg");
}

TEST_F(DialogSearch, a_refused_initialize_logs_nothing_and_still_returns_0) {
    install(folder / "application");
    portable::set_env("UGII_USER_DIR", folder.string());
    standin::SessionOptions refusing;
    // Refuses the first initialize already. The dialog file is installed where the search would
    // find it, so the empty log and file list come from the refusal alone.
    refusing.refuse_initialize_after = 0;
    std::string errors;
    int return_code = -1;
    testing::internal::CaptureStderr();
    standin::SessionRecord record = standin::run_session(refusing, [&] { ufusr(nullptr, &return_code, 0); });
    errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(record.syslog.empty());
    EXPECT_EQ(record.dialog_files.size(), 0u);
    ASSERT_EQ(record.status_history.size(), 1u);
    EXPECT_EQ(errors, record.status_history[0] + "\n");
    EXPECT_EQ(return_code, 0);
}

TEST(entry_points, unload_policy_and_cleanup) {
    standin::SessionRecord record = standin::run_session({}, [] {
        // Asked twice to show that the answer doesn't change from one call to the next.
        EXPECT_EQ(ufusr_ask_unload(), 1);
        EXPECT_EQ(ufusr_ask_unload(), 1);
        ufusr_cleanup();
    });
    EXPECT_TRUE(record.syslog.empty());
    EXPECT_EQ(record.initialize_depth, 0);
}
