// The stand-in host on its own: the dialog file, the value operations, the delivery of user
// actions to a callback table, and the operations outside the dialog. A small callback table of
// the test's own stands in for the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cp1251.h"
#include "host_api.h"
#include "standin.h"
#include "support/files.h"
#include "support/portable.h"
#include "support/scratch.h"

namespace fs = std::filesystem;
using standin::Action;
using standin::ActionKind;
using standin::SessionOptions;
using standin::SessionRecord;

namespace {

// What the test's callbacks saw; reached through the dialog's client data.
struct Calls {
    // One pair of item id and reason for each callback that ran, in the order of delivery, so a
    // test can compare the whole sequence at once.
    std::vector<std::pair<std::string, int>> seen;
    // What cancel_cb returns. With 1 the dialog closes and later actions are not delivered; with 0
    // it stays open and goes on taking actions.
    int cancel_result = 1;
    // The -1 here and in filebox_response stays when filebut_cb never runs, so a test can tell
    // "not called" from a status of 0.
    int filebox_status = -1;
    int filebox_response = -1;
    std::string filebox_path;
};

// The cast holds only because &calls is the client data given to UF_STYLER_create_dialog, so the
// Calls object must outlive the session.
Calls& calls_of(void* client_data) { return *static_cast<Calls*>(client_data); }

// The other callbacks call this first, before they do their own work, so the order in seen is the
// order of delivery. The 0 it returns lets the dialog go on.
int note_cb(int, void* client_data, StylerCallbackData* data) {
    calls_of(client_data).seen.emplace_back(data->item_id, data->reason);
    return 0;
}

// Fills LIST with rows 0..2, which the delivery tests choose from. The entries live on this
// function's stack, so the host has to copy them during the set call: later callbacks still read
// them back.
int construct_cb(int dialog_id, void* client_data, StylerCallbackData* data) {
    note_cb(dialog_id, client_data, data);
    char first[] = "first", second[] = "second", third[] = "third";
    char* entries[] = {first, second, third};
    StylerItemValue value{};
    value.item_name = "LIST";
    value.attribute = STYLER_ATTR_LIST_ITEMS;
    value.count = 3;
    value.value.strings = entries;
    // A failed set is reported as a test failure here, while the callback still returns 0.
    EXPECT_EQ(UF_STYLER_set_value(dialog_id, &value), 0);
    return 0;
}

// FILEBUT starts insensitive in the dialog file, as the module's file-mode handler leaves it.
int enabling_construct_cb(int dialog_id, void* client_data, StylerCallbackData* data) {
    // The LIST rows are needed here as well, so the plain constructor runs first. Its result is
    // dropped because it is 0 in every case.
    construct_cb(dialog_id, client_data, data);
    StylerItemValue value{};
    value.item_name = "FILEBUT";
    value.attribute = STYLER_ATTR_SENSITIVE;
    value.value.integer = 1;
    // The status of the set call becomes the callback's own result, so a refusal reaches the host
    // and not the test's expectations.
    return UF_STYLER_set_value(dialog_id, &value);
}

// The Cancel is noted before the result is returned, so seen holds it whether or not the dialog
// closes.
int cancel_cb(int dialog_id, void* client_data, StylerCallbackData* data) {
    note_cb(dialog_id, client_data, data);
    return calls_of(client_data).cancel_result;
}

int filebut_cb(int dialog_id, void* client_data, StylerCallbackData* data) {
    note_cb(dialog_id, client_data, data);
    Calls& calls = calls_of(client_data);
    // Initialised so that filebox_path can be copied from it even when the host chose no name. The
    // size is the limit that the too-long case of the file box test is built on.
    char name[HOST_FILEBOX_NAME_SIZE] = "";
    // The box is answered inside this call: the host takes the answer while the callback is still
    // running, so status, response and name are ready on the next line.
    calls.filebox_status = UF_UI_create_filebox("prompt", "title", "*.cls", nullptr, name, &calls.filebox_response);
    calls.filebox_path = name;
    return 0;
}

// Each row ties an item and a reason to a callback. Keep the first two rows in place: other tests
// copy the table and replace the callback of row 0 (constructed) or row 1 (apply) by index. Items
// without a row, such as REAL_7, still take values but call nothing.
constexpr StylerCallbackRow test_table[] = {
    {STYLER_DIALOG_INDEX, STYLER_REASON_CONSTRUCTED, 0, construct_cb},
    {STYLER_DIALOG_INDEX, STYLER_REASON_APPLY, 0, note_cb},
    {STYLER_DIALOG_INDEX, STYLER_REASON_CANCEL, 0, cancel_cb},
    {"LIST", STYLER_REASON_ACTIVATE, 0, note_cb},
    {"TYPE", STYLER_REASON_VALUE_CHANGED, 0, note_cb},
    {"OUTUG", STYLER_REASON_VALUE_CHANGED, 0, note_cb},
    {"REAL_6", STYLER_REASON_ACTIVATE, 0, note_cb},
    {"INSTR", STYLER_REASON_ACTIVATE, 0, note_cb},
    {"FILEBUT", STYLER_REASON_ACTIVATE, 0, filebut_cb},
    {"ABOUT", STYLER_REASON_ACTIVATE, 0, note_cb},
    {STYLER_NULL_OBJECT, STYLER_REASON_END_OF_TABLE, 0, nullptr},
};
// Counts the end-of-table row too, so arrays of this size hold a full copy of the table with its
// terminator.
constexpr int TEST_TABLE_ROWS = sizeof test_table / sizeof test_table[0];

// The name "test" given here becomes the origin of each action, which is why the errors expected
// from a session begin with "test:" and a line number.
std::vector<Action> script(std::string_view text) {
    std::vector<Action> actions;
    std::string error;
    EXPECT_TRUE(standin::parse_script(text, "test", actions, error)) << error;
    return actions;
}

// Runs the dialog of `file` with the test table, fed by the script.
SessionRecord run_dialog(std::string_view text, Calls& calls, int& status, const std::string& file = QIV_DIALOG_FILE,
                         SessionOptions options = {}) {
    // Replaces any source the caller put in options; the other options are kept.
    options.source = standin::actions_source(script(text));
    return standin::run_session(options, [&] {
        // A failed ASSERT leaves only this lambda, not the test. Then status keeps the value the
        // caller gave it, so most callers start it at -1, which no successful run leaves behind.
        ASSERT_EQ(UF_initialize(), 0);
        int response = 0;
        // Returns only once the dialog has closed. All callbacks run inside this call, so calls is
        // complete when it comes back.
        status = UF_STYLER_create_dialog(file.c_str(), test_table, TEST_TABLE_ROWS, &calls, &response);
        UF_terminate();
    });
}

// The text can name the item or path of the failure, which the status number alone does not carry,
// so ask for it right after the call that failed.
std::string fail_text(int status) {
    char message[HOST_FAIL_MESSAGE_SIZE];
    UF_get_fail_message(status, message);
    return message;
}

// gtest builds a new fixture object for each test, so no test sees the members of another.
class TempFolder : public ::testing::Test {
protected:
    support::Scratch scratch;
    // Must be declared after scratch: members are initialised in the order of declaration, and
    // this one reads scratch.path.
    const fs::path folder = scratch.path;
    std::string write(const std::string& name, const std::string& text) {
        support::write_bytes(folder / name, text);
        return (folder / name).string();
    }
};

}  // namespace

TEST(dialog_file, defines_every_item_with_its_kind_and_initial_value) {
    standin::DialogState dialog;
    std::string error;
    ASSERT_TRUE(standin::read_dialog_file(QIV_DIALOG_FILE, dialog, error)) << error;
    using K = standin::ItemKind;
    // In the order of the dialog file, because the loop compares by position. The group counts as
    // an item, so there are 18; the checks by index after the loop rely on the same order (0 is
    // LIST, 1 TYPE, 2 OUTUG, 3 FILETOG, 7 INSTR).
    const std::pair<const char*, K> expected[] = {
        {"LIST", K::list},     {"TYPE", K::choice},   {"OUTUG", K::toggle},  {"FILETOG", K::toggle},
        {"FILEBUT", K::button}, {"FILESTR", K::text}, {"RC_BEG_VALUE", K::group}, {"INSTR", K::text},
        {"REAL_0", K::real},   {"REAL_1", K::real},   {"REAL_2", K::real},   {"REAL_3", K::real},
        {"REAL_4", K::real},   {"REAL_5", K::real},   {"REAL_6", K::real},   {"REAL_7", K::real},
        {"REAL_8", K::real},   {"ABOUT", K::button},
    };
    // Fatal on purpose: the loop uses the index of dialog.items on expected, and a longer dialog
    // would read past its end.
    ASSERT_EQ(dialog.items.size(), std::size(expected));
    for (std::size_t n = 0; n < dialog.items.size(); ++n) {
        const standin::ItemState& item = dialog.items[n];
        EXPECT_EQ(item.name, expected[n].first);
        EXPECT_EQ(item.kind, expected[n].second) << item.name;
        EXPECT_FALSE(item.label.empty()) << item.name;
        EXPECT_EQ(item.switched, 1) << item.name;
        if (item.kind == K::real) {
            EXPECT_EQ(item.real, 0.0) << item.name;
        }
    }
    EXPECT_EQ(dialog.items[0].entries.size(), 0u);
    // -1 stands for no selected row, since rows count from 0.
    EXPECT_EQ(dialog.items[0].integer, -1);
    EXPECT_EQ(dialog.items[1].integer, 1);  // to angles
    EXPECT_EQ(dialog.items[1].options.size(), 2u);
    EXPECT_EQ(dialog.items[2].integer, 0);
    EXPECT_EQ(dialog.items[3].integer, 0);
    // Labels are held as Windows-1251 bytes, so the UTF-8 literal is converted before the
    // comparison.
    EXPECT_EQ(dialog.items[3].label, u8":Расчет файла(CLSF)  ."_cp1251);
    EXPECT_EQ(dialog.items[7].text, "");
}

TEST_F(TempFolder, malformed_dialog_files_name_file_and_line) {
    const struct {
        const char* text;
        const char* message;  // after "dialog file PATH, line "
    } cases[] = {
        {"# c\nwidget X 1 - cap\n", "2: unknown item kind 'widget'"},
        {"real REAL_0 2 0 A\n", "1: item REAL_0: sensitivity must be 0 or 1, got '2'"},
        {"real REAL_0 1 x A\n", "1: item REAL_0: bad initial value 'x'"},
        {"toggle T 1 2 A\n", "1: item T: bad initial value '2'"},
        {"text T 1 abc A\n", "1: item T: the initial value of a text must be in double quotes"},
        {"list L 1 0 A\n", "1: item L: bad initial value '0'"},
        {"real R-1 1 0 A\n", "1: expected an item name (letters, digits, '_'), got 'R-1'"},
        {"real R 1 0 A\nreal R 1 0 B\n", "2: item R is defined twice"},
        {"option 0 x\n", "1: an option line must follow a choice item or another option"},
        {"choice C 1 2 c\noption 0 a\noption 1 b\nreal R 1 0 A\n", "1: choice C: the initial value 2 is not one of its options"},
        {"choice C 1 0 c\n", "1: choice C has no option lines"},
        {"real R 1 0 A\ndialog T\n", "2: the dialog line must come once, before the items"},
    };
    for (const auto& c : cases) {
        std::string path = write("bad.dlg", c.text);
        standin::DialogState dialog;
        std::string error;
        EXPECT_FALSE(standin::read_dialog_file(path, dialog, error)) << c.text;
        EXPECT_EQ(error, "dialog file " + path + ", line " + c.message);

        // The same file again, now through the host call: it must fail with the malformed status
        // before the dialog runs, so not even the constructed callback is delivered.
        Calls calls;
        int status = 0;
        SessionRecord record = run_dialog("", calls, status, path);
        EXPECT_EQ(status, standin::STATUS_DIALOG_FILE_MALFORMED);
        EXPECT_EQ(record.dialogs_run, 0);
        EXPECT_TRUE(calls.seen.empty());
    }
    std::string error;
    standin::DialogState dialog;
    EXPECT_FALSE(standin::read_dialog_file(write("empty.dlg", "# nothing\n"), dialog, error));
    // Only a part of the text is matched here, unlike the exact messages above.
    EXPECT_NE(error.find("no items"), std::string::npos);
}

TEST_F(TempFolder, missing_dialog_file_fails_with_a_text_naming_it) {
    std::string path = (folder / "absent.dlg").string();
    Calls calls;
    int status = 0;
    std::string text;
    standin::run_session({}, [&] {
        UF_initialize();
        int response = 0;
        status = UF_STYLER_create_dialog(path.c_str(), test_table, TEST_TABLE_ROWS, &calls, &response);
        // Asked inside the session and before UF_terminate, directly after the failing call; the
        // text is kept in a string that outlives the session.
        text = fail_text(status);
        UF_terminate();
    });
    EXPECT_EQ(status, standin::STATUS_DIALOG_FILE_MISSING);
    // rfind with position 0 tests for a prefix, so what follows the path in the message is left
    // open.
    EXPECT_EQ(text.rfind("cannot open the dialog file " + path, 0), 0u) << text;
}

TEST_F(TempFolder, backslash_paths_open_with_the_platform_separator) {
    fs::create_directories(folder / "application");
    fs::copy_file(QIV_DIALOG_FILE, folder / "application" / "qiv_kinematics.dlg");
    // On POSIX a backslash is an ordinary character of a file name, so this path opens there only
    // if the host turns it into the platform's separator.
    std::string host_path = folder.string() + "\\application\\qiv_kinematics.dlg";
    Calls calls;
    int status = -1;
    // With an empty script the host cancels the dialog as soon as it is open, so a successful run
    // ends by itself with status 0.
    SessionRecord record = run_dialog("", calls, status, host_path);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(record.dialogs_run, 1);
    // The record holds the path as converted, not as it was passed in.
    EXPECT_EQ(record.dialog.file, (folder / "application" / "qiv_kinematics.dlg").string());
}

TEST(delivery, each_action_reaches_its_callback_row_with_its_reason) {
    Calls calls;
    int status = -1;
    // "type" stores a value without a callback, and "confirm" then delivers the activate reason:
    // REAL_6 gives one entry for its two lines. "text" does both in one step, so INSTR gives one
    // entry as well. REAL_7 is only typed and appears in the record but not in seen.
    SessionRecord record = run_dialog(
        "list 2\nset TYPE 0\nset OUTUG 1\ntype REAL_6 0.5\nconfirm REAL_6\ntext INSTR A=10; C=45\n"
        "about\napply\ntype REAL_7 -2e-3\ncancel\napply\n",
        calls, status);
    EXPECT_EQ(status, 0);
    // Plain numbers, so a change of a reason constant fails here too: 8 constructed, 0 activate, 1
    // value changed, 5 apply, 7 cancel.
    const std::vector<std::pair<std::string, int>> expected = {
        {STYLER_DIALOG_INDEX, 8}, {"LIST", 0}, {"TYPE", 1}, {"OUTUG", 1}, {"REAL_6", 0},
        {"INSTR", 0}, {"ABOUT", 0}, {STYLER_DIALOG_INDEX, 5}, {STYLER_DIALOG_INDEX, 7},
    };
    EXPECT_EQ(calls.seen, expected);  // nothing after the Cancel that closed the dialog
    EXPECT_EQ(record.item("LIST")->integer, 2);
    EXPECT_EQ(record.item("LIST")->entries, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(record.item("TYPE")->integer, 0);
    EXPECT_EQ(record.item("OUTUG")->integer, 1);
    EXPECT_EQ(record.item("REAL_6")->real, 0.5);
    EXPECT_EQ(record.item("REAL_7")->real, -2e-3);
    EXPECT_EQ(record.item("INSTR")->text, "A=10; C=45");
    EXPECT_TRUE(record.error.empty()) << record.error;
    // Back to 0, because run_dialog's UF_terminate undid its UF_initialize.
    EXPECT_EQ(record.initialize_depth, 0);
}

TEST(delivery, a_cancel_that_returns_0_keeps_the_dialog_and_the_end_of_actions_cancels) {
    Calls calls;
    calls.cancel_result = 0;
    int status = -1;
    // The first Cancel gets 0 and the dialog stays, so the apply is delivered. Then the script is
    // used up and the host sends a Cancel of its own. That one also gets 0, yet the dialog closes,
    // or the run would not end.
    run_dialog("cancel\napply\n", calls, status);
    const std::vector<std::pair<std::string, int>> expected = {
        {STYLER_DIALOG_INDEX, 8}, {STYLER_DIALOG_INDEX, 7}, {STYLER_DIALOG_INDEX, 5}, {STYLER_DIALOG_INDEX, 7}};
    EXPECT_EQ(calls.seen, expected);
}

TEST(delivery, an_action_the_dialog_cannot_take_stops_it_with_its_origin) {
    // Bad numbers are found on delivery, not by the parser: "type" keeps its text until the item
    // is known, and 1e999 is refused because it overflows a double. The row limit of LIST comes
    // from the three entries that construct_cb set.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"apply\nset NOPE 1\napply\n", "test:2: unknown item 'NOPE'"},
        {"list 3\n", "test:1: list LIST has no row 3 (rows 0..2)"},
        {"set TYPE 2\n", "test:1: set: 2 is not an option of TYPE"},
        {"set OUTUG 5\n", "test:1: set: the toggle OUTUG takes 0 or 1"},
        {"type REAL_6 abc\n", "test:1: 'abc' is not a number for REAL_6"},
        {"type REAL_6 1e999\n", "test:1: '1e999' is not a number for REAL_6"},
        {"set REAL_6 1\n", "test:1: set: REAL_6 is a real field"},
        {"press REAL_6\n", "test:1: press: REAL_6 is a real field"},
        {"confirm ABOUT\n", "test:1: confirm: ABOUT is a button"},
        {"press FILEBUT\n", "test:1: FILEBUT is not available now (insensitive or switched off)"},
        {"filebox /x\n", "test:1: filebox: no file box is open"},
    };
    for (const auto& c : cases) {
        Calls calls;
        int status = -1;
        SessionRecord record = run_dialog(c.script, calls, status);
        EXPECT_EQ(record.error, c.error) << c.script;
        // A bad action is no failure of the host call: the dialog closes with status 0 and the
        // reason is found only in record.error.
        EXPECT_EQ(status, 0);
        // Closed without Cancel, and nothing after the bad action ran.
        for (const auto& call : calls.seen) EXPECT_NE(call.second, STYLER_REASON_CANCEL) << c.script;
        EXPECT_LE(calls.seen.size(), 2u) << c.script;
    }
}

TEST(delivery, file_box_answers_come_from_the_options_then_the_actions) {
    // Exactly as long as the buffer, which leaves no room for the terminating null: the shortest
    // name that must be refused.
    const std::string long_path(HOST_FILEBOX_NAME_SIZE, 'x');
    const struct {
        const char* script;
        // Each answer is a flag, true for a chosen file and false for a cancelled box, and the
        // path.
        std::vector<std::pair<bool, std::string>> answers;
        int response;
        const char* path;
        int status;
    } cases[] = {
        {"filebut\nfilebox /data/a b.cls\n", {}, standin::FILEBOX_CHOSEN, "/data/a b.cls", 0},
        {"filebut\nfilebox cancel\n", {}, standin::FILEBOX_CANCELLED, "", 0},
        {"filebut\n", {{true, "/from/options.cls"}}, standin::FILEBOX_CHOSEN, "/from/options.cls", 0},
        {"filebut\n", {{false, ""}}, standin::FILEBOX_CANCELLED, "", 0},
        {"filebut\napply\n", {}, standin::FILEBOX_CANCELLED, "", 0},  // acting elsewhere dismisses the box
        {"filebut\n", {}, standin::FILEBOX_CANCELLED, "", 0},          // the user has gone
        {"filebut\n", {{true, long_path}}, standin::FILEBOX_CANCELLED, "", standin::STATUS_FILEBOX_NAME_TOO_LONG},
    };
    for (const auto& c : cases) {
        Calls calls;
        SessionOptions options;
        options.filebox_answers = c.answers;
        std::vector<Action> actions = script(c.script);
        options.source = standin::actions_source(actions);
        // test_table is constexpr, so a changed row needs a copy. run_dialog has the table built
        // in, which is why the session is started by hand here.
        StylerCallbackRow table[TEST_TABLE_ROWS];
        std::copy(std::begin(test_table), std::end(test_table), table);
        // Without this FILEBUT stays insensitive, and the press would stop the dialog with an
        // error before a box could open.
        table[0].callback = enabling_construct_cb;
        SessionRecord record = standin::run_session(options, [&] {
            UF_initialize();
            int response = 0;
            UF_STYLER_create_dialog(QIV_DIALOG_FILE, table, TEST_TABLE_ROWS, &calls, &response);
            UF_terminate();
        });
        EXPECT_EQ(calls.filebox_response, c.response) << c.script;
        EXPECT_EQ(calls.filebox_path, c.path) << c.script;
        EXPECT_EQ(calls.filebox_status, c.status) << c.script;
        // A box is recorded even when it was cancelled, dismissed or given a name that does not
        // fit.
        ASSERT_EQ(record.fileboxes.size(), 1u);
        EXPECT_EQ(record.fileboxes[0].filter, "*.cls");
        EXPECT_TRUE(record.error.empty()) << record.error;
    }
}

// Runs body inside an open dialog of the real dialog file (the constructor fills LIST).
template <typename Body>
SessionRecord inside_dialog(Body body) {
    // Needed although no test reads it: construct_cb notes its call here, and cancel_cb takes from
    // it the 1 that closes the dialog.
    Calls calls;
    SessionOptions options;
    StylerCallbackRow table[TEST_TABLE_ROWS];
    std::copy(std::begin(test_table), std::end(test_table), table);
    // A callback is a plain function pointer, so the lambda in the table cannot capture body and
    // reaches it through this static. Each lambda passed in has its own type, and so its own copy
    // of the pointer.
    static Body* running = nullptr;  // the test's body, reached from the callback
    running = &body;
    // Row 1 is the apply row. Its 0 keeps the dialog open for the cancel that follows.
    table[1].callback = [](int id, void*, StylerCallbackData*) {
        (*running)(id);
        return 0;
    };
    // The apply runs body exactly once, after the constructor has filled LIST; the cancel then
    // closes the dialog.
    options.source = standin::actions_source(script("apply\ncancel\n"));
    return standin::run_session(options, [&] {
        UF_initialize();
        int response = 0;
        UF_STYLER_create_dialog(QIV_DIALOG_FILE, table, TEST_TABLE_ROWS, &calls, &response);
        UF_terminate();
    });
}

TEST(values, ask_set_and_free_by_attribute) {
    SessionRecord record = inside_dialog([](int id) {
        StylerItemValue v{};
        v.item_name = "LIST";
        v.attribute = STYLER_ATTR_LIST_ITEMS;
        // Fatal checks in this body leave only the lambda; the session still ends and the checks
        // on the record below still run.
        ASSERT_EQ(UF_STYLER_ask_value(id, &v), 0);
        ASSERT_EQ(v.count, 3);
        EXPECT_STREQ(v.value.strings[1], "second");
        // Strings that the host handed out go back through this call, which also clears the
        // pointer so it cannot be used again.
        EXPECT_EQ(UF_STYLER_free_value(&v), 0);
        EXPECT_EQ(v.value.strings, nullptr);

        v = StylerItemValue{};
        v.item_name = "LIST";
        v.attribute = STYLER_ATTR_VALUE;
        ASSERT_EQ(UF_STYLER_ask_value(id, &v), 0);
        EXPECT_EQ(v.value.integer, -1);  // new entries select nothing
        // The row to select is taken from sub_index: value.integer still holds the -1 just read,
        // yet the record ends with row 2.
        v.sub_index = 2;
        EXPECT_EQ(UF_STYLER_set_value(id, &v), 0);
        // One past the last row, since three entries give rows 0..2. The refused call leaves the
        // selection at 2, as the record shows.
        v.sub_index = 3;
        EXPECT_EQ(UF_STYLER_set_value(id, &v), standin::STATUS_BAD_VALUE);

        // A text the module set from its own buffer is not the host's to free.
        char label[] = "Theta";
        v = StylerItemValue{};
        v.item_name = "REAL_0";
        v.attribute = STYLER_ATTR_LABEL;
        v.value.string = label;
        EXPECT_EQ(UF_STYLER_set_value(id, &v), 0);
        EXPECT_EQ(UF_STYLER_free_value(&v), 0);
        EXPECT_EQ(v.value.string, label);
        label[0] = 'X';  // the dialog holds its own copy
        // Drops the pointer to label, so that the text compared next can only come from the host.
        v.value.string = nullptr;
        ASSERT_EQ(UF_STYLER_ask_value(id, &v), 0);
        EXPECT_STREQ(v.value.string, "Theta");
        // This copy was allocated by the host. Left out, it would raise leaked_values to 2.
        UF_STYLER_free_value(&v);

        v = StylerItemValue{};
        v.item_name = "REAL_0";
        v.attribute = STYLER_ATTR_SENSITIVE;
        // This 0 serves two calls: it makes REAL_0 insensitive and, after the attribute changes,
        // switches INSTR off.
        v.value.integer = 0;
        EXPECT_EQ(UF_STYLER_set_value(id, &v), 0);
        v.item_name = "INSTR";
        v.attribute = STYLER_ATTR_SWITCH;
        EXPECT_EQ(UF_STYLER_set_value(id, &v), 0);
        v.item_name = "REAL_8";
        v.attribute = STYLER_ATTR_VALUE;
        v.value.real = 0.8;
        EXPECT_EQ(UF_STYLER_set_value(id, &v), 0);
        v.item_name = "TYPE";
        // Not one of TYPE's two options, so it is refused and TYPE keeps its initial 1.
        v.value.integer = 7;
        EXPECT_EQ(UF_STYLER_set_value(id, &v), standin::STATUS_BAD_VALUE);

        // Asked and never freed: counted at the end of the session (and released by the host).
        v = StylerItemValue{};
        v.item_name = "FILESTR";
        v.attribute = STYLER_ATTR_VALUE;
        EXPECT_EQ(UF_STYLER_ask_value(id, &v), 0);
        EXPECT_STREQ(v.value.string, "");
    });
    EXPECT_EQ(record.item("LIST")->integer, 2);
    EXPECT_EQ(record.item("REAL_0")->label, "Theta");
    EXPECT_EQ(record.item("REAL_0")->sensitive, 0);
    EXPECT_EQ(record.item("INSTR")->switched, 0);
    // Switching an item off leaves its sensitivity alone; the two are separate states.
    EXPECT_EQ(record.item("INSTR")->sensitive, 1);
    EXPECT_EQ(record.item("REAL_8")->real, 0.8);
    EXPECT_EQ(record.item("TYPE")->integer, 1);
    // Just the FILESTR text. The list entries and the label were freed, and the integer read from
    // LIST needs no freeing.
    EXPECT_EQ(record.leaked_values, 1);
}

TEST(values, errors_name_the_item_in_the_failure_text) {
    inside_dialog([](int id) {
        StylerItemValue v{};
        v.item_name = "NOPE";
        v.attribute = STYLER_ATTR_VALUE;
        // v is used again and again below with only the changed fields set, so each call inherits
        // the rest from the one before.
        int status = UF_STYLER_ask_value(id, &v);
        EXPECT_EQ(status, standin::STATUS_UNKNOWN_ITEM);
        EXPECT_EQ(fail_text(status), "The dialog has no item NOPE");
        v.item_name = "ABOUT";
        status = UF_STYLER_ask_value(id, &v);
        EXPECT_EQ(status, standin::STATUS_BAD_ATTRIBUTE);
        // The text gives the attribute as its number; the 2 is STYLER_ATTR_VALUE, still set from
        // the call before.
        EXPECT_EQ(fail_text(status), "The button ABOUT has no attribute 2");
        v.item_name = "REAL_0";
        v.attribute = STYLER_ATTR_LIST_ITEMS;
        EXPECT_EQ(UF_STYLER_set_value(id, &v), standin::STATUS_BAD_ATTRIBUTE);
        v.attribute = 4;
        EXPECT_EQ(UF_STYLER_ask_value(id, &v), standin::STATUS_BAD_ATTRIBUTE);
        // v still carries the bad attribute 4, so this also shows that the dialog id is checked
        // before the attribute.
        EXPECT_EQ(UF_STYLER_ask_value(id + 1, &v), standin::STATUS_NO_DIALOG);
    });
}

TEST(bracketing, initialize_nests_and_terminate_without_initialize_fails) {
    int statuses[5] = {};
    // The depth goes 1, 2, 1, 0. The fifth call finds it at 0, fails and is counted as unbalanced,
    // and the depth stays at 0 instead of going negative.
    SessionRecord record = standin::run_session({}, [&] {
        statuses[0] = UF_initialize();
        statuses[1] = UF_initialize();
        statuses[2] = UF_terminate();
        statuses[3] = UF_terminate();
        statuses[4] = UF_terminate();
    });
    EXPECT_EQ(statuses[0] + statuses[1] + statuses[2] + statuses[3], 0);
    EXPECT_EQ(statuses[4], standin::STATUS_NOT_INITIALIZED);
    EXPECT_EQ(record.unbalanced_terminates, 1);
    EXPECT_EQ(record.initialize_depth, 0);

    SessionOptions refusing;
    // One call is let through and the next is refused. The refused call does not count, so the
    // depth stays at 1, from the first call that nobody undid.
    refusing.refuse_initialize_after = 1;
    record = standin::run_session(refusing, [&] {
        statuses[0] = UF_initialize();
        statuses[1] = UF_initialize();
    });
    EXPECT_EQ(statuses[0], 0);
    EXPECT_EQ(statuses[1], standin::STATUS_INITIALIZE_REFUSED);
    EXPECT_EQ(record.initialize_depth, 1);
}

TEST(failure_texts, every_status_has_one_that_fits) {
    for (int status : std::initializer_list<int>{standin::STATUS_NOT_INITIALIZED, standin::STATUS_BAD_ARGUMENT, standin::STATUS_DIALOG_OPEN,
                       standin::STATUS_FILEBOX_NAME_TOO_LONG, 424242}) {
        // Longer than the host's limit and filled with '#', so a write past the limit would show
        // in the byte right behind it.
        char message[HOST_FAIL_MESSAGE_SIZE + 8];
        std::fill(std::begin(message), std::end(message), '#');
        // Called outside any session, so the texts must not depend on one being open.
        EXPECT_EQ(UF_get_fail_message(status, message), 0);
        std::string text = message;
        EXPECT_LT(text.size(), static_cast<std::size_t>(HOST_FAIL_MESSAGE_SIZE));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(message[HOST_FAIL_MESSAGE_SIZE], '#');
    }
    char message[HOST_FAIL_MESSAGE_SIZE];
    UF_get_fail_message(424242, message);
    EXPECT_STREQ(message, "Unknown host status 424242");
}

TEST_F(TempFolder, environment_and_file_existence) {
    portable::set_env("QIV_TEST_VARIABLE", "C:\\work");
    portable::unset_env("QIV_TEST_UNSET");
    std::string file = write("present.cls", "x");
    // A non-null start value that is never followed: the null expected below can then only have
    // been written by the host.
    char* value = reinterpret_cast<char*>(1);
    // The answer is 0 for an existing file and 1 for a missing one; -1 would mean that the host
    // wrote nothing.
    int missing[3] = {-1, -1, -1};
    standin::run_session({}, [&] {
        UF_translate_variable("QIV_TEST_UNSET", &value);
        EXPECT_EQ(value, nullptr);
        UF_translate_variable("QIV_TEST_VARIABLE", &value);
        // Fatal, because comparing a null pointer as a string is not what the next line is for.
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, "C:\\work");
        UF_CFI_ask_file_exist(file.c_str(), &missing[0]);
        UF_CFI_ask_file_exist(folder.string().c_str(), &missing[1]);  // a folder is not a file
        // File checks convert backslashes as the dialog path does, while the variable above comes
        // back with its backslash unchanged.
        UF_CFI_ask_file_exist((folder.string() + "\\present.cls").c_str(), &missing[2]);
    });
    EXPECT_EQ(missing[0], 0);
    EXPECT_EQ(missing[1], 1);
    EXPECT_EQ(missing[2], 0);
}

TEST_F(TempFolder, system_log_goes_to_the_file_of_the_setting) {
    std::string log = (folder / "sys.log").string();
    // Set before the session starts, so that the host finds it whenever it looks.
    portable::set_env("QIV_SYSLOG", log);
    SessionRecord record = standin::run_session({}, [] {
        UF_print_syslog("one", 0);
        UF_print_syslog("two \n ", 0);
        UF_print_syslog("three\n", 0);
    });
    // A newline is added only where the text does not end in one: "one" gains it, "two \n " gains
    // it because its last character is a space, and "three\n" stays as it is. The record keeps the
    // texts as they were given.
    EXPECT_EQ(support::read_bytes(log), "one\ntwo \n \nthree\n");
    EXPECT_EQ(record.syslog, (std::vector<std::string>{"one", "two \n ", "three\n"}));

    portable::set_env("QIV_SYSLOG", "");
    EXPECT_EQ(standin::syslog_path(), "");
}

// A shared log file in the temporary folder grew without bound and refused the second user.
TEST_F(TempFolder, system_log_without_a_setting_stays_in_the_record) {
    portable::unset_env("QIV_SYSLOG");
    const char* tmpdir = std::getenv("TMPDIR");
    // Copied before TMPDIR is changed, because the pointer from getenv may no longer be valid
    // afterwards. From here on tmpdir serves only to tell whether the variable was set.
    const std::string saved = tmpdir != nullptr ? tmpdir : "";
    // Points the temporary folder at an empty one of the test's own, so any log file put there
    // would be seen by the last check.
    portable::set_env("TMPDIR", folder.string());
    EXPECT_EQ(standin::syslog_path(), "");
    SessionRecord record = standin::run_session({}, [] { UF_print_syslog("kept", 0); });
    // Restored before the checks below. A variable that was unset is unset again, which is not the
    // same as setting it to nothing.
    if (tmpdir != nullptr) portable::set_env("TMPDIR", saved);
    else portable::unset_env("TMPDIR");
    EXPECT_EQ(record.syslog, std::vector<std::string>{"kept"});
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(windows, listing_status_and_message_boxes_are_recorded_in_order) {
    std::vector<standin::EventKind> events;
    SessionOptions options;
    // Holds a reference to events, which therefore has to live until the session is over.
    options.on_event = [&events](const standin::Event& e) { events.push_back(e.kind); };
    SessionRecord record = standin::run_session(options, [] {
        // Neither 0 nor 1, so both answers below must really be written by the host.
        unsigned char open = 7;
        UF_UI_is_listing_window_open(&open);
        EXPECT_EQ(open, 0);
        UF_UI_open_listing_window();
        UF_UI_is_listing_window_open(&open);
        EXPECT_EQ(open, 1);
        UF_UI_write_listing_window("\n");
        UF_UI_write_listing_window("text");
        UF_UI_set_status("first");
        UF_UI_set_status("second");
        uc1601("box", 1);
        char line1[] = "l1", line2[] = "l2";
        char* lines[] = {line1, line2};
        // Only the first button is switched on, with the label OK and the response 1. No user is
        // there, so the host has to answer the box itself.
        MessageButtons buttons{1, 0, 0, "OK", "", "", 1, 0, 0};
        int response = 0;
        UF_UI_message_dialog("Title", 2, lines, 2, 0, &buttons, &response);
        EXPECT_EQ(response, 1);
    });
    EXPECT_EQ(record.listing, "\ntext");
    // Opening the window is counted here but sends no event: the six events below are two writes,
    // two status lines and two boxes.
    EXPECT_EQ(record.listing_opens, 1);
    EXPECT_EQ(record.status_line, "second");
    EXPECT_EQ(record.status_history.size(), 2u);
    ASSERT_EQ(record.boxes.size(), 2u);
    // Each line of a box ends in a newline in text(), and a message dialog puts its title first as
    // a line of its own.
    EXPECT_EQ(record.boxes[0].text(), "box\n");
    EXPECT_TRUE(record.boxes[1].message_dialog);
    EXPECT_EQ(record.boxes[1].text(), "Title\nl1\nl2\n");
    EXPECT_EQ(record.boxes[1].buttons, std::vector<std::string>{"OK"});
    using E = standin::EventKind;
    EXPECT_EQ(events, (std::vector<E>{E::listing_write, E::listing_write, E::status_line, E::status_line,
                                      E::message_box, E::message_box}));
}

TEST(script, lines_become_actions) {
    // Fields that an action does not use stay empty or 0. "set" turns its value into a number at
    // once, "type" keeps it as text, "about" and "filebut" are short forms of press, and a file
    // box path runs to the end of the line, spaces included.
    const struct {
        const char* line;
        ActionKind kind;
        const char* item;
        const char* text;
        int number;
    } cases[] = {
        {"list 17", ActionKind::choose, "", "", 17},
        {"set TYPE 0", ActionKind::set, "TYPE", "", 0},
        {"  set   OUTUG   1  ", ActionKind::set, "OUTUG", "", 1},
        {"type REAL_6 0.6", ActionKind::type, "REAL_6", "0.6", 0},
        {"text INSTR A=10; C=45", ActionKind::type_confirm, "INSTR", "A=10; C=45", 0},
        {"type INSTR", ActionKind::type, "INSTR", "", 0},
        {"confirm REAL_6\r", ActionKind::confirm, "REAL_6", "", 0},
        {"press FILEBUT", ActionKind::press, "FILEBUT", "", 0},
        {"about", ActionKind::press, "ABOUT", "", 0},
        {"filebut", ActionKind::press, "FILEBUT", "", 0},
        {"apply", ActionKind::apply, "", "", 0},
        {"cancel", ActionKind::cancel, "", "", 0},
        {"filebox /tmp/a b.cls", ActionKind::filebox, "", "/tmp/a b.cls", 0},
    };
    for (const auto& c : cases) {
        // A new object for each case, so no field can be left over from the line before.
        Action action;
        std::string error;
        ASSERT_EQ(standin::parse_action(c.line, action, error), standin::ParseResult::action) << c.line << ": " << error;
        EXPECT_EQ(action.kind, c.kind) << c.line;
        EXPECT_EQ(action.item, c.item) << c.line;
        EXPECT_EQ(action.text, c.text) << c.line;
        EXPECT_EQ(action.number, c.number) << c.line;
    }
    Action action;
    std::string error;
    // The cast is for C++20, where a u8 literal consists of char8_t and does not convert to const
    // char*.
    ASSERT_EQ(standin::parse_action(reinterpret_cast<const char*>(u8"text INSTR Станок"), action, error), standin::ParseResult::action);
    EXPECT_EQ(action.text, u8"Станок"_cp1251);  // typed texts reach the module in Windows-1251
    ASSERT_EQ(standin::parse_action("filebox cancel", action, error), standin::ParseResult::action);
    // The word sets a flag, so the session can tell a cancelled box from a chosen path.
    EXPECT_TRUE(action.cancel);
    EXPECT_EQ(standin::parse_action("   # comment", action, error), standin::ParseResult::skip);
    EXPECT_EQ(standin::parse_action("", action, error), standin::ParseResult::skip);
}

TEST(script, errors_name_file_and_line) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"apply\n\njump 3\n", "run.qivk:3: unknown action 'jump'"},
        {"list x\n", "run.qivk:1: list: expected a row number, got 'x'"},
        {"list 1 2\n", "run.qivk:1: list: expected a row number, got '1'"},
        {"set TYPE\n", "run.qivk:1: set: expected an integer value for TYPE"},
        {"set TYPE 1.5\n", "run.qivk:1: set: expected an integer value for TYPE"},
        {"type\n", "run.qivk:1: type: expected an item name, got ''"},
        {"confirm REAL_6 now\n", "run.qivk:1: confirm: unexpected 'now'"},
        {"apply now\n", "run.qivk:1: apply: unexpected 'now'"},
        {"filebox\n", "run.qivk:1: filebox: expected a path or 'cancel'"},
        {"text INSTR \xE2\x98\xBA\n", "run.qivk:1: text: the text has a character that Windows-1251 cannot encode"},
    };
    for (const auto& c : cases) {
        std::vector<Action> actions;
        std::string error;
        EXPECT_FALSE(standin::parse_script(c.text, "run.qivk", actions, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::vector<Action> actions;
    std::string error;
    // Covers a line ending in CR LF and a last line with no newline; both must give an action.
    ASSERT_TRUE(standin::parse_script("# c\nlist 1\r\n\napply", "s", actions, error));
    ASSERT_EQ(actions.size(), 2u);
    // The origin is the script's name and the line in the text, not the position among the
    // actions: the comment and the blank line are skipped but counted, which gives 2 and 4.
    EXPECT_EQ(actions[0].origin, "s:2");
    EXPECT_EQ(actions[1].origin, "s:4");
}
