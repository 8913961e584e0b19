// The dialog's state after the callbacks: list, labels, sensitivity, switches, the file box, the
// About box, the bracketing, and the bounds of texts and paths.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "cp1251.h"
#include "support/machines_scratch.h"
#include "support/portable.h"
#include "session.h"
#include "support/files.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::string utf8(const std::string& windows_1251) { return cp1251::to_utf8(windows_1251); }

TEST(construction, fills_the_list_logs_the_names_and_sets_up_row_0) {
    Shown shown = run_clean_dialog("");
    const standin::ItemState& list = shown.item("LIST");
    // ASSERT, because the loop indexes both vectors. A new built-in row changes this 18, the 18s
    // and 19s further down, and the index in "list 18".
    ASSERT_EQ(list.entries.size(), 18u);
    ASSERT_EQ(shown.record.syslog.size(), 18u);
    for (int n = 0; n < BUILT_IN_MACHINE_COUNT; ++n) {
        EXPECT_EQ(list.entries[n], built_in_machines[n].name) << n;
        EXPECT_EQ(shown.record.syslog[n], built_in_machines[n].name) << n;
    }
    // The loop above compares the host's list with the table, so this literal pins the table's own
    // bytes: 0x43 and 0x65 are ASCII letters, those between are Windows-1251 Cyrillic.
    EXPECT_EQ(list.entries[0], "\x43\xF4\xE5\xF0\xE8\xF7\xE5\xF1\xEA\xE8\x65");
    EXPECT_EQ(list.integer, 0);
    EXPECT_EQ(shown.item("REAL_0").label, "Theta");
    EXPECT_EQ(shown.item("REAL_1").label, "Phi");
    EXPECT_EQ(shown.item("REAL_2").label, "r");
    // Row 0 labels its third field although the machine has no axis there, so a label does not
    // imply a sensitive field.
    EXPECT_EQ(shown.item("REAL_2").sensitive, 0);
    // The dialog file opens to angles and without file mode.
    EXPECT_EQ(utf8(shown.item("FILETOG").label), ":Расчет файла(CLSF)  .");
    EXPECT_EQ(shown.item("REAL_3").sensitive, 1);
    EXPECT_EQ(shown.item("FILEBUT").sensitive, 0);
    EXPECT_EQ(shown.item("INSTR").switched, 1);
}

TEST(list_cb, relabels_and_enables_the_angle_fields_of_every_row) {
    for (int row = 0; row < BUILT_IN_MACHINE_COUNT; ++row) {
        // A session per row, so that no row can pass on what an earlier one left in the fields.
        Shown shown = run_clean_dialog("list " + std::to_string(row) + "\n");
        for (int n = 0; n < AXIS_COUNT; ++n) {
            const MachineAxis& axis = built_in_machines[row].axes[n];
            EXPECT_EQ(shown.item("REAL_" + std::to_string(n)).sensitive, axis.present ? 1 : 0) << row << " " << n;
            EXPECT_EQ(shown.item("REAL_" + std::to_string(n)).label, axis.label) << row << " " << n;
        }
    }
    // The loop takes its expectations from built_in_machines, and a wrong label in the table would
    // satisfy it. These two are spelled out.
    Shown ipac = run_clean_dialog("list 16\n");
    EXPECT_EQ(ipac.item("REAL_1").label, "B*");
    EXPECT_EQ(ipac.item("REAL_2").label, "E*");
}

TEST(type_cb, switches_the_file_label_and_the_second_solution_fields) {
    // TYPE 0 goes from angles to a vector, TYPE 1 from a vector to angles. There is no second
    // solution to show for a vector, so its three fields go insensitive.
    Shown vector = run_clean_dialog("set TYPE 0\n");
    EXPECT_EQ(utf8(vector.item("FILETOG").label), ":Расчет файла(УП)  .");
    for (const char* item : {"REAL_3", "REAL_4", "REAL_5"}) EXPECT_EQ(vector.item(item).sensitive, 0) << item;

    // The dialog opens at TYPE 1, so the script has to leave it first; otherwise the opening state
    // would satisfy the checks.
    Shown back = run_clean_dialog("set TYPE 0\nset TYPE 1\n");
    EXPECT_EQ(utf8(back.item("FILETOG").label), ":Расчет файла(CLSF)  .");
    for (const char* item : {"REAL_3", "REAL_4", "REAL_5"}) EXPECT_EQ(back.item(item).sensitive, 1) << item;
}

TEST(filetog_cb, enables_the_file_items_and_switches_off_the_values) {
    Shown on = run_clean_dialog("set FILETOG 1\n");
    EXPECT_EQ(on.item("FILEBUT").sensitive, 1);
    EXPECT_EQ(on.item("FILESTR").sensitive, 1);
    EXPECT_EQ(on.item("RC_BEG_VALUE").switched, 0);
    EXPECT_EQ(on.item("INSTR").switched, 0);

    // Off is the opening state too: switching on first shows that the callback restores the items.
    Shown off = run_clean_dialog("set FILETOG 1\nset FILETOG 0\n");
    EXPECT_EQ(off.item("FILEBUT").sensitive, 0);
    EXPECT_EQ(off.item("FILESTR").sensitive, 0);
    EXPECT_EQ(off.item("RC_BEG_VALUE").switched, 1);
    EXPECT_EQ(off.item("INSTR").switched, 1);
}

TEST(filebut_cb, offers_clsf_files_to_angles_and_every_file_to_vector) {
    // The filebox line is the answer to the box that filebut opens. TYPE is left at its opening
    // value, angles, hence the *.cls filter.
    Shown chosen = run_clean_dialog("set FILETOG 1\nfilebut\nfilebox /data/part.cls\n");
    ASSERT_EQ(chosen.record.fileboxes.size(), 1u);
    EXPECT_EQ(utf8(chosen.record.fileboxes[0].prompt), "Выберите CLSF.....");
    EXPECT_EQ(utf8(chosen.record.fileboxes[0].title), "Выберите CLSF");
    EXPECT_EQ(chosen.record.fileboxes[0].filter, "*.cls");
    EXPECT_EQ(chosen.item("FILESTR").text, "/data/part.cls");

    // The path typed beforehand makes the cancel visible: with an empty field, a callback that
    // cleared the text would look the same as one that left it alone.
    Shown cancelled = run_clean_dialog("set TYPE 0\nset FILETOG 1\ntype FILESTR /data/kept.nc\nfilebut\nfilebox cancel\n");
    ASSERT_EQ(cancelled.record.fileboxes.size(), 1u);
    EXPECT_EQ(utf8(cancelled.record.fileboxes[0].prompt), "Выберите УП.....");
    EXPECT_EQ(utf8(cancelled.record.fileboxes[0].title), "Выберите УП");
    EXPECT_EQ(cancelled.record.fileboxes[0].filter, "*.*");
    EXPECT_EQ(cancelled.item("FILESTR").text, "/data/kept.nc");
}

TEST(about_cb, shows_the_usage_lines_with_one_button) {
    Shown shown = run_clean_dialog("about\n");
    ASSERT_EQ(shown.record.boxes.size(), 1u);
    const standin::MessageBoxRecord& box = shown.record.boxes[0];
    EXPECT_TRUE(box.message_dialog);
    EXPECT_EQ(utf8(box.title), "О программе ...");
    ASSERT_EQ(box.lines.size(), 7u);
    // rfind with position 0 matches at the start of the line and nowhere else. The rest of this
    // first line is not compared, but it is printed on failure.
    EXPECT_EQ(box.lines[0].rfind("qiv_kinematics", 0), 0u) << utf8(box.lines[0]);
    const char* usage[] = {"Как пользоваться:", "  1) Выберите станок;", "  2) метод решения (A,B,C)<->(i,j,k);",
                           "  3) заполните поля значений углов или векторов;", "  4) нажмите кнопку 'Apply'", "  "};
    // The usage texts follow the program line, so usage[0] is lines[1] and usage[5] is lines[6],
    // the last of the seven.
    for (int n = 0; n < 6; ++n) EXPECT_EQ(utf8(box.lines[n + 1]), usage[n]) << n;
    ASSERT_EQ(box.buttons.size(), 1u);
    EXPECT_EQ(utf8(box.buttons[0]), "Отмена");
}

TEST(bracketing, a_refused_initialize_makes_each_callback_a_no_op) {
    // The session's own initialise succeeds, construct_cb's does not: nothing is set up.
    Shown none = run_dialog("set OUTUG 1\napply\n", {}, 1);
    // run_clean_dialog takes no refusal count, so the checks on the record are made by hand here.
    EXPECT_EQ(none.record.error, "");
    EXPECT_TRUE(none.item("LIST").entries.empty());
    EXPECT_TRUE(none.record.syslog.empty());
    // The script switched the listing on before apply, so a calculation that ran despite the
    // refusal would have somewhere to write.
    EXPECT_EQ(none.record.listing, "");
    // A callback that terminated after its refused initialise would show here; one that left an
    // initialise open would show in the depth below.
    EXPECT_EQ(none.record.unbalanced_terminates, 0);
    EXPECT_EQ(none.record.initialize_depth, 0);

    // construct_cb initialises, its nested type_cb does not: the list is filled but the fields
    // keep the dialog file's labels.
    Shown nested = run_dialog("", {}, 2);
    EXPECT_EQ(nested.item("LIST").entries.size(), 18u);
    // With row 0 set up this would read Theta, and REAL_2 would be insensitive.
    EXPECT_EQ(nested.item("REAL_0").label, "A");
    EXPECT_EQ(nested.item("REAL_2").sensitive, 1);
    EXPECT_EQ(nested.record.unbalanced_terminates, 0);
    EXPECT_EQ(nested.record.initialize_depth, 0);
}

// How many results the session's calculations reported.
int results(const Shown& shown) {
    int count = 0;
    // The separator stands between a calculation's input and its result, as in "( B0.00000
    // C45.00000) -> (", and so counts once per result. The callers switch OUTUG on first, so that
    // results reach the listing.
    for (std::size_t at = shown.record.listing.find(") -> ("); at != std::string::npos;
         at = shown.record.listing.find(") -> (", at + 1))
        ++count;
    return count;
}

// What each item of the dialog file does when the user acts on it, through the table the module
// hands to the host: a row bound to the wrong item or reason shows here as a missing or an extra
// calculation.
TEST(callback_table, confirming_any_value_field_calculates) {
    // REAL_0..REAL_2 take typed angles only where the machine has the axis; REAL_3..REAL_5 only to
    // angles.
    const struct {
        // Script lines that bring the dialog to a state where the field takes a value. Row 1 has
        // the first and third axes, so REAL_1 and REAL_4, which belong to the second, are tried on
        // row 3.
        const char* setup;
        int field;
    } cases[] = {
        {"list 1\nset TYPE 0\n", 0}, {"list 3\nset TYPE 0\n", 1}, {"list 1\nset TYPE 0\n", 2},
        {"list 1\n", 3},              {"list 3\n", 4},              {"list 1\n", 5},
        {"list 1\n", 6},              {"list 1\nset TYPE 0\n", 7}, {"list 1\n", 8},
    };
    for (const auto& c : cases) {
        const std::string field = "REAL_" + std::to_string(c.field);
        Shown shown = run_clean_dialog(std::string("set OUTUG 1\n") + c.setup + "confirm " + field + "\n");
        // Exactly one also means that the list and TYPE lines of the setup do not calculate by
        // themselves.
        EXPECT_EQ(results(shown), 1) << field << "\n" << shown.listing();
    }
}

TEST(callback_table, apply_calculates_and_the_instruction_line_calculates_after_parsing) {
    // Nothing changes between the two applies, yet each has to report: a repeated input is
    // calculated again.
    Shown applied = run_clean_dialog("set OUTUG 1\nlist 1\napply\napply\n");
    EXPECT_EQ(results(applied), 2);

    // TYPE 0 makes the angles the input. Row 1 has A in REAL_0 and C in REAL_2, which is where the
    // parsed values have to arrive.
    Shown line = run_clean_dialog("set OUTUG 1\nlist 1\nset TYPE 0\ntext INSTR A=10 C=20\n");
    EXPECT_EQ(results(line), 1);
    EXPECT_DOUBLE_EQ(line.field(0), 10.0);
    EXPECT_DOUBLE_EQ(line.field(2), 20.0);
}

TEST(callback_table, the_listing_toggle_and_the_file_name_do_nothing_by_themselves) {
    Shown toggled = run_clean_dialog("set OUTUG 1\nset OUTUG 0\nset OUTUG 1\n");
    EXPECT_EQ(toggled.record.listing, "");
    EXPECT_TRUE(toggled.record.boxes.empty());

    // Apply would report the missing file in a box.
    Shown named = run_clean_dialog("set OUTUG 1\nset FILETOG 1\ntext FILESTR /no/such/part.cls\n");
    EXPECT_EQ(named.record.listing, "");
    EXPECT_TRUE(named.record.boxes.empty());
    EXPECT_EQ(named.item("FILESTR").text, "/no/such/part.cls");
}

TEST(callback_table, cancel_closes_the_dialog) {
    // The apply after the cancel must have no effect, and since run_clean_dialog checks the
    // record's error, script lines left over after closing are no delivery error either.
    Shown shown = run_clean_dialog("set OUTUG 1\ncancel\napply\n");
    EXPECT_EQ(results(shown), 0);
    EXPECT_EQ(shown.record.dialogs_run, 1);
}

// The texts go to the host in Windows-1251, with the look-alike letters as they are.
TEST(texts, reach_the_host_as_windows_1251_bytes) {
    // The first apply solves angles for a unit vector, 0.25 + 0.75 = 1. The second gives row 2 an
    // A of -150, below its lower limit of -120, to bring out the limit message.
    Shown shown = run_clean_dialog("set OUTUG 1\nlist 3\ntype REAL_6 0.5\ntype REAL_7 0\ntype REAL_8 0.8660254\napply\n"
                                   "list 2\nset TYPE 0\ntype REAL_0 -150\napply\n");
    // The raw record, not shown.listing(), which would already be UTF-8.
    const std::string& listing = shown.record.listing;
    EXPECT_NE(listing.find(" B3="), std::string::npos);
    // The literal is split because a hex escape takes in all hex digits that follow: "\xD13" would
    // be read as one number too big for a char.
    EXPECT_NE(listing.find("  \xD1" "3="), std::string::npos);  // Cyrillic С
    EXPECT_NE(listing.find("  \xD1" "4="), std::string::npos);
    EXPECT_NE(listing.find("Variaxis-630> ! A -120.0\xB0..30.0\xB0 "), std::string::npos);
}

// Typed values have no size limit: a huge angle is shown whole, never cut.
TEST(bounds, a_huge_angle_is_shown_whole) {
    Shown shown = run_clean_dialog("set OUTUG 1\nlist 7\nset TYPE 0\ntype REAL_1 0\ntype REAL_2 1e300\napply\n");
    // 1e300 has 301 digits before the point, so with five decimals it takes 307 characters and the
    // whole text 324. A buffer too small would cut the expected text, and a cut listing could then
    // match it.
    char text[400];
    std::snprintf(text, sizeof text, "( B0.00000 C%.5f) -> ", 1e300);
    EXPECT_NE(shown.record.listing.find(text), std::string::npos) << shown.listing() << shown.record.error;
}

TEST(bounds, an_instruction_line_longer_than_255_characters_is_read_whole) {
    // C=45 starts after 300 spaces and the 10 after 605 characters, so a reader stopping at 255
    // would see nothing but spaces. The number without a letter goes to the first axis, REAL_0.
    const std::string line = std::string(300, ' ') + "C=45 " + std::string(300, ' ') + "10";
    Shown shown = run_clean_dialog("list 1\nset TYPE 0\ntext INSTR " + line + "\n");
    EXPECT_DOUBLE_EQ(shown.field(0), 10.0);
    EXPECT_DOUBLE_EQ(shown.field(2), 45.0);
}

TEST(bounds, a_path_longer_than_127_characters_is_converted) {
    const support::Scratch dir;
    // A single name of 150 letters takes the path past 127 wherever the scratch folder lies, and
    // stays under the 255 bytes Linux allows a file name.
    const fs::path long_dir = dir / std::string(150, 'd');
    fs::create_directories(long_dir);
    const fs::path input = long_dir / "part.cls";
    support::write_bytes(input, "GOTO/1,2,3,0,0,1\n");
    Shown shown = run_clean_dialog("set OUTUG 1\nlist 1\nset FILETOG 1\ntype FILESTR " + input.string() + "\napply\n");
    EXPECT_TRUE(fs::exists(input.string() + ".log"));
    ASSERT_EQ(shown.record.boxes.size(), 1u);
    // The file name and the text after it are part of the match, so a path cut anywhere fails.
    EXPECT_NE(shown.record.boxes[0].lines[0].find(input.string() + ".log \n"), std::string::npos);
    EXPECT_NE(shown.record.listing.find("GOTO/1,2,3,0,0,1  $$"), std::string::npos);
}

// The dialog's machines file: QIV_MACHINES through the host's lookup, else qiv_machines.toml
// in the dialog file's folder. A scratch folder of its own per test.
class machines_file : public MachinesScratch {
protected:
    // run_dialog wants the separator at the end. A folder that is not empty is also what makes it
    // pass the dialog a state of its own.
    std::string folder() const { return dir.string() + "/"; }
};

constexpr const char* ONE_MACHINE =
    "[[machine]]\nname = \"Станок BC\"\nmodel = 3\naxes.B = { min = -30, max = 110, label = \"B1\" }\n"
    "axes.C = { min = -360, max = 360 }\n";

TEST_F(machines_file, the_folders_file_adds_list_rows_that_relabel_the_fields) {
    file("qiv_machines.toml", ONE_MACHINE);
    // The built-in rows are 0 to 17, so 18 is the first row from the file.
    const Shown shown = run_clean_dialog("list 18\n", {}, folder());
    const standin::ItemState& list = shown.item("LIST");
    ASSERT_EQ(list.entries.size(), 19u);
    // The file is UTF-8, while the list receives the name in Windows-1251.
    EXPECT_EQ(list.entries[18], "\xD1\xF2\xE0\xED\xEE\xEA BC");
    EXPECT_EQ(shown.record.syslog.size(), 19u);
    EXPECT_EQ(shown.item("REAL_0").sensitive, 0);
    EXPECT_EQ(shown.item("REAL_1").label, "B1");
    // C is present without a label of its own, and its field is still enabled.
    EXPECT_EQ(shown.item("REAL_2").sensitive, 1);
    EXPECT_TRUE(shown.record.boxes.empty());
}

TEST_F(machines_file, qiv_machines_wins_over_the_folders_file) {
    // Deliberately unreadable as TOML: if the dialog looked at this file as well, its complaint
    // would appear in a box.
    file("qiv_machines.toml", "not toml at all");
    file("mine.toml", ONE_MACHINE);
    portable::set_env("QIV_MACHINES", (dir / "mine.toml").string());
    const Shown shown = run_clean_dialog("", {}, folder());
    EXPECT_EQ(shown.item("LIST").entries.size(), 19u);
    EXPECT_TRUE(shown.record.boxes.empty());
}

// The file's problem in a box, and the dialog opens with the built-in rows; the file stays as it was.
TEST_F(machines_file, a_bad_file_is_shown_and_the_built_in_rows_are_offered) {
    // The machine itself is valid, but one unknown key after it rejects the whole file: 18 rows
    // are expected, not 19.
    const std::string bad = std::string(ONE_MACHINE) + "speed = 1\n";
    file("qiv_machines.toml", bad);
    const Shown shown = run_clean_dialog("list 1\n", {}, folder());
    EXPECT_EQ(shown.item("LIST").entries.size(), 18u);
    ASSERT_EQ(shown.record.boxes.size(), 1u);
    EXPECT_EQ(utf8(shown.record.boxes[0].text()), folder() + "qiv_machines.toml:6:1: unknown key 'speed'\n");
    // Construction labels this field Theta for row 0, so A shows that list 1 still works after the
    // message.
    EXPECT_EQ(shown.item("REAL_0").label, "A");
    EXPECT_EQ(support::read_bytes(dir / "qiv_machines.toml"), bad);
}

TEST_F(machines_file, a_missing_file_named_by_qiv_machines_is_shown) {
    // A file asked for by name has to exist, unlike the one in the folder, which may be absent
    // without a message.
    portable::set_env("QIV_MACHINES", (dir / "gone.toml").string());
    const Shown shown = run_clean_dialog("", {}, folder());
    EXPECT_EQ(shown.item("LIST").entries.size(), 18u);
    ASSERT_EQ(shown.record.boxes.size(), 1u);
    EXPECT_EQ(utf8(shown.record.boxes[0].text()), (dir / "gone.toml").string() + ": файл станков не читается\n");
}

// Without a file in the folder nothing is shown: the file is optional.
TEST_F(machines_file, no_file_in_the_folder_is_no_message) {
    const Shown shown = run_clean_dialog("", {}, folder());
    EXPECT_EQ(shown.item("LIST").entries.size(), 18u);
    EXPECT_TRUE(shown.record.boxes.empty());
}

}  // namespace
