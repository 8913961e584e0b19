// The machines file: what a good file adds or replaces, that the written catalogue reads back to
// itself, and that every kind of bad file is refused whole with its place and problem.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "catalogue.h"
#include "cp1251.h"
#include "machines_file.h"
#include "support/files.h"

namespace {

// Gives the catalogue that results from reading the text over the built-in rows. A refusal is
// recorded with the reader's message but does not stop the calling test, since ASSERT macros
// cannot be used in a function that returns a value. Callers that index added rows check the size
// first.
Catalogue read_good(const std::string& text) {
    Catalogue catalogue;
    std::string error;
    EXPECT_TRUE(read_machines_file(text, "m.toml", catalogue, error)) << error;
    return catalogue;
}

// Spells the axes marked present, in the fixed order A, B, C, whatever their order in the file:
// flags false, true, true give "BC". The axis number picks the letter out of "ABC", so AXIS_COUNT
// must not exceed 3.
std::string present_axes(const MachineRecord& row) {
    std::string axes;
    for (int n = 0; n < AXIS_COUNT; ++n)
        if (row.axes[n].present) axes += "ABC"[n];
    return axes;
}

// One machine for each model, with model n at position n: the test below uses the model number as
// the offset of the row, so the order must be kept. The optional keys are spread over the
// machines, and "Model 0" gives none of them because it serves as the example of the defaults. The
// round-trip test also starts from this text.
constexpr const char* EVERY_MODEL = R"(
[[machine]]
name = "Model 0"
model = 0
axes.A = { min = -120, max = 30 }
axes.C = { min = -360, max = 360 }

[[machine]]
name = "Model 1"
model = 1
axes.B = { min = 0, max = 180, label = "B1" }
axes.C = { min = -360, max = 360 }

[[machine]]
name = "Model 2"
model = 2
axes.B = { min = 0, max = 180 }
axes.C = { min = -360, max = 360 }

[[machine]]
name = "Станок BC"
model = 3
axes.B = { min = -30.0, max = 110.0, wrap_period = 360.0 }
axes.C = { min = -360.0, max = 360.0, label = "C" }
c_turn = "typed"

[[machine]]
name = "Model 4"
model = 4
axes.A = { min = -21.5, max = 21.5 }
axes.B = { min = -21.5, max = 21.5 }
report = "one_to_one"

[[machine]]
name = "Model 5"
model = 5
axes.A = { min = -30, max = 30 }
axes.C = { min = -270, max = 270 }
raise_zero_k = true
mirror_negative_k = true

[[machine]]
name = "Model 6"
model = 6
axes.B = { min = -360, max = 360 }
must_be_zero = "j"

[[machine]]
name = "Model 7"
model = 7
axes.A = { min = -110, max = 110 }
axes.C = { min = -360, max = 360 }
report = "extra_solutions"

[[machine]]
name = "Model 8"
model = 8
axes.A = { min = -180.25, max = 180.125 }
)";

// None of these names matches a built-in one, so the nine machines are appended in file order and
// the built-in rows must come through unchanged.
TEST(machines_file, adds_a_row_per_machine_after_the_built_in_ones) {
    const Catalogue catalogue = read_good(EVERY_MODEL);
    // An assertion, because the checks below index rows up to BUILT_IN_MACHINE_COUNT + 8.
    ASSERT_EQ(catalogue.size(), BUILT_IN_MACHINE_COUNT + 9);
    for (int n = 0; n < BUILT_IN_MACHINE_COUNT; ++n) EXPECT_TRUE(same_record(catalogue.rows[n], built_in_machines[n])) << n;
    // The axes each model turns, by model number. They must agree with the axes given in
    // EVERY_MODEL, since the reader refuses a missing axis as well as one the model does not have.
    const char* axes[9] = {"AC", "BC", "BC", "BC", "AB", "AC", "B", "AC", "A"};
    for (int model = 0; model < 9; ++model) {
        const MachineRecord& row = catalogue.rows[BUILT_IN_MACHINE_COUNT + model];
        EXPECT_EQ(row.kinematic_type, model);
        EXPECT_EQ(present_axes(row), axes[model]) << model;
        // An axis the model does not turn keeps its letter as the label the dialog shows.
        for (int a = 0; a < AXIS_COUNT; ++a) {
            // Axes that are present are skipped because their label can come from the file, as
            // "B1" does for model 1.
            if (row.axes[a].present) continue;
            EXPECT_EQ(std::string(row.axes[a].label), std::string(1, "ABC"[a])) << model;
        }
    }
    const MachineRecord& bc = catalogue.rows[BUILT_IN_MACHINE_COUNT + 3];
    // The file is UTF-8 but the row holds Windows-1251, one byte for each letter: the six Cyrillic
    // letters and " BC" take 9 bytes here, against 15 in the file.
    EXPECT_EQ(std::string(bc.name), "\xD1\xF2\xE0\xED\xEE\xEA BC");  // Windows-1251
    // B has no label key in the file, so its letter is used.
    EXPECT_STREQ(bc.axes[1].label, "B");
    EXPECT_EQ(bc.axes[1].min, -30.0);
    EXPECT_EQ(bc.axes[1].max, 110.0);
    // The period is a key of the axis in the file but is stored among the row's rules, indexed by
    // axis: 1 is B, which gives 360, and 2 is C, which gives none and so gets 0.
    EXPECT_EQ(bc.rules.wrap_period[1], 360.0);
    EXPECT_EQ(bc.rules.wrap_period[2], 0.0);
    EXPECT_EQ(bc.rules.c_turn, CTurn::typed);
    // A label in the file takes the place of the axis letter.
    EXPECT_STREQ(catalogue.rows[BUILT_IN_MACHINE_COUNT + 1].axes[1].label, "B1");
    EXPECT_EQ(catalogue.rows[BUILT_IN_MACHINE_COUNT + 4].rules.report, RowReport::one_to_one);
    const MachineRules& five = catalogue.rows[BUILT_IN_MACHINE_COUNT + 5].rules;
    EXPECT_TRUE(five.raise_zero_k && five.mirror_negative_k);
    EXPECT_EQ(catalogue.rows[BUILT_IN_MACHINE_COUNT + 6].rules.must_be_zero, VectorComponent::j);
    EXPECT_EQ(catalogue.rows[BUILT_IN_MACHINE_COUNT + 7].rules.report, RowReport::extra_solutions);
    // A machine that gives no rule gets the plain model.
    const MachineRules& plain = catalogue.rows[BUILT_IN_MACHINE_COUNT].rules;
    EXPECT_EQ(plain.c_turn, CTurn::none);
    EXPECT_FALSE(plain.raise_zero_k || plain.mirror_negative_k);
    EXPECT_EQ(plain.must_be_zero, VectorComponent::none);
    EXPECT_EQ(plain.report, RowReport::none);
    for (double period : plain.wrap_period) EXPECT_EQ(period, 0.0);
}

// Named as -m names it (here with a Cyrillic М), the machine takes the built-in row's place and
// number; the rows after it keep theirs.
TEST(machines_file, a_built_in_name_replaces_that_row_in_place) {
    // The new machine comes first in the file and the replacing one second, so a reader that gave
    // out rows purely by position in the file would put them in the wrong places.
    const Catalogue catalogue = read_good(R"(
[[machine]]
name = "New one"
model = 8
axes.A = { min = -1, max = 1 }

[[machine]]
name = "DМU-35M"
model = 3
axes.B = { min = -20, max = 100 }
axes.C = { min = -360, max = 360 }
)");
    // Two machines are read but only one row is added, as the other takes over row 15.
    ASSERT_EQ(catalogue.size(), BUILT_IN_MACHINE_COUNT + 1);
    const MachineRecord& replaced = catalogue.rows[15];
    // The row takes the file's spelling of the name, with its Cyrillic М. The Latin spelling still
    // finds it below, because names are compared with look-alike letters taken as equal.
    EXPECT_EQ(cp1251::to_utf8(replaced.name), "DМU-35M");
    EXPECT_EQ(replaced.axes[1].min, -20.0);
    EXPECT_EQ(replaced.rules.wrap_period[1], 0.0);  // the file's rules, not the built-in row's
    EXPECT_EQ(find_machine_row(catalogue, "DMU-35M"), 15);
    EXPECT_STREQ(catalogue.rows[BUILT_IN_MACHINE_COUNT].name, "New one");
    for (int n = 0; n < BUILT_IN_MACHINE_COUNT; ++n) {
        // Row 15 is the replaced one; the other built-in rows must be untouched.
        if (n == 15) continue;
        EXPECT_TRUE(same_record(catalogue.rows[n], built_in_machines[n])) << n;
    }
}

// Blanks, tabs and no-break spaces around a name are nobody's intent: trimmed, the name replaces
// the built-in row it names rather than adding a row that looks the same.
TEST(machines_file, a_name_is_trimmed_before_it_is_compared) {
    // The doubled backslashes leave the escapes for the TOML parser, which turns them into a
    // no-break space and a tab. The last name is in lower case too, so trimming and the comparison
    // without regard to case have to work together.
    for (const char* name : {"DMU-35M ", "\\u00A0DMU-35M\\t", "\\tdmu-35m  "}) {
        SCOPED_TRACE(name);
        const Catalogue catalogue = read_good(std::string("[[machine]]\nname = \"") + name +
                                              "\"\nmodel = 3\naxes.B = { min = -20, max = 100 }\naxes.C = { min = -360, max = 360 }\n");
        // An untrimmed name would fail to match and add a row, making the count one higher.
        ASSERT_EQ(catalogue.size(), BUILT_IN_MACHINE_COUNT);
        EXPECT_EQ(catalogue.rows[15].axes[1].min, -20.0);
        // Checks that the stored name has no blanks left around it. Comparing it with its own
        // trimmed form suits all three spellings, whatever their letter case.
        EXPECT_EQ(std::string(catalogue.rows[15].name), std::string(trimmed_machine_name(cp1251::to_utf8(catalogue.rows[15].name))));
    }
}

// A file without machines is a good file, not an error. A default Catalogue already holds the
// built-in rows, and the reader adds to them or replaces them.
TEST(machines_file, an_empty_file_is_the_built_in_catalogue) {
    const Catalogue catalogue = read_good("# nothing yet\n");
    EXPECT_EQ(catalogue.size(), BUILT_IN_MACHINE_COUNT);
}

// Compares the rows and then the geometry, which is kept beside the rows and not covered by
// same_record. The function is void so that ASSERT_EQ can leave it when the sizes differ, before
// b.rows is indexed out of range. That ends this function alone: the calling test goes on.
void expect_same_catalogue(const Catalogue& a, const Catalogue& b) {
    ASSERT_EQ(a.size(), b.size());
    for (int n = 0; n < a.size(); ++n) EXPECT_TRUE(same_record(a.rows[n], b.rows[n])) << "row " << n;
    EXPECT_EQ(a.geometry, b.geometry);
}

// The written file reads back to the catalogue it was written from, numbers to the last bit,
// geometry included.
TEST(machines_file, the_written_catalogue_reads_back_to_itself) {
    // Adds two machines that replace built-in rows 16 and 0, with values that are hard to write
    // exactly. 0.30000000000000004 needs all 17 digits, since 0.3 is a different double. 1e6 is
    // the largest limit the reader takes, a min equal to its max is allowed, and the label holds a
    // quote that must be escaped again when written.
    const std::string replacements = std::string(EVERY_MODEL) + R"(
[[machine]]
name = "Kлеп. авт. Ipac"
model = 8
axes.A = { min = -0.1, max = 179.99999999999997, label = "A\"q" }
must_be_zero = "i"

[[machine]]
name = "Cферическиe"
model = 4
axes.A = { min = -1e-7, max = 1e6 }
axes.B = { min = 0.30000000000000004, max = 0.30000000000000004, wrap_period = 0.1 }
)";
    // A built-in row given again with a limit of -0: the same row as the built-in one, so it is
    // written as the built-in row's comment, which must not keep the sign.
    const std::string built_in_again = R"(
[[machine]]
name = "DMU-50ev"
model = 1
axes.B = { min = -0.0, max = 180, wrap_period = 360 }
axes.C = { min = -360, max = 360, wrap_period = 360 }
mirror_negative_k = true
report = "extra_solutions"
)";
    // Every geometry key; a built-in row given geometry is no longer the built-in row.
    const std::string geometry = R"toml(
[[machine]]
name = "Trunnion AC"
model = 0
axes.A = { min = -120.0, max = 30.0, on = "table", point = [0.0, 0.0, -80.0] }
axes.C = { min = -360.0, max = 360.0, on = "table", point = [10.0, 0.1, 1e-7] }
linear = { X = [-400.0, 400.0], Z = [-500.0, -0.0] }
tool_length = 100.0
tool_lengths = { "7" = 120.0, "2" = 85.5, "010" = 0 }

[machine.post]
program_start = ["%", "O1000 (\"A\" \\ C)", "G21\tG90", "Ж"]
program_end = []
tcp_on = "G43.4 H{tool} D{tool}"
tcp_off = ""
line_numbers = 10
rotary_feed = 7200.5
decimals_linear = 3
decimals_rotary = 5
max_inverse_time = 5000

[[machine]]
name = "TCP only"
model = 4
axes.A = { min = -20, max = 20 }
axes.B = { min = -20, max = 20 }
post.decimals_linear = 0

[[machine]]
name = "DMU-35M"
model = 3
axes.B = { min = -110, max = 110, wrap_period = 360, on = "head", point = [0, 0, 150] }
axes.C = { min = -360, max = 360, wrap_period = 360, on = "table", point = [0, 0, 0] }
tcp = true
)toml";
    // The empty text stands for the plain built-in catalogue, where there is no added row to
    // write.
    for (const std::string& text : {std::string(), replacements, built_in_again, geometry}) {
        const Catalogue original = read_good(text);
        const std::string written = machines_file_text(original);
        Catalogue again;
        std::string error;
        // On failure the written text is printed as well, because the place in the error refers to
        // that text and not to the one in this test.
        ASSERT_TRUE(read_machines_file(written, "written.toml", again, error)) << error << "\n" << written;
        expect_same_catalogue(again, original);
        // Writing a second time must give the same text. This catches what comparing values
        // cannot: -0.0 equals 0.0, so the rows of built_in_again compare equal whatever the sign.
        // There the first text is written from a row with -0.0 and the second from the untouched
        // built-in row, so a sign that was kept would make the texts differ.
        EXPECT_EQ(machines_file_text(again), written);
    }
    // Row 15 keeps its number comment, but its table has to be written without the leading "# ".
    // Left as a comment, it would be skipped when the file is read back, and the row's geometry
    // would be lost.
    EXPECT_NE(machines_file_text(read_good(geometry)).find("# row 15\n[[machine]]\nname = \"DMU-35M\"\n"), std::string::npos);
}

// The written catalogue doubles as a template: with the "# " taken off, a row becomes a machine
// that replaces the built-in row of the same name.
TEST(machines_file, the_built_in_rows_are_written_as_comments_to_start_from) {
    const std::string written = machines_file_text(Catalogue{});
    // The line break in the pattern tells a live table from a commented one, where "# " comes
    // between the line break and the brackets.
    EXPECT_EQ(written.find("\n[[machine]]"), std::string::npos);
    EXPECT_NE(written.find("# row 15\n# [[machine]]\n# name = \"DMU-35M\"\n# model = 3\n"), std::string::npos) << written;
}

// Each problem is refused with the place it is found at, and the catalogue is left as it was.
TEST(machines_file, a_bad_file_is_refused_whole_with_its_place_and_problem) {
    const std::string axis_a = "[[machine]]\nname = \"X\"\nmodel = 8\naxes.A = ";
    // Columns count characters, not bytes: in the case that ends with a stray Ж, the error is at
    // column 12 although the Ж inside the quotes before it takes two bytes. The text is a
    // std::string so that it can hold a zero byte, which needs the length given explicitly; a
    // plain literal would end at that byte.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"[[machine]\n", "bad.toml:1:11: Error while parsing table header: expected ']', saw '\\n'"},
        {"\xFF", "bad.toml:1:1: Encountered invalid utf-8 sequence"},
        {"machines = 1\n", "bad.toml:1:1: unknown key 'machines'"},
        {"machine = 1\n", "bad.toml:1:11: machine must be [[machine]] tables"},
        {"[[machine]]\nname = \"X\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\nspeed = 3\n", "bad.toml:5:1: unknown key 'speed'"},
        {axis_a + "{ min = 0, max = 1, lable = \"q\" }\n", "bad.toml:4:30: unknown key 'lable' in axes.A"},
        {"[[machine]]\nmodel = 8\naxes.A = { min = 0, max = 1 }\n", "bad.toml:1:1: machine has no name"},
        {"[[machine]]\nname = \"X\"\nmodel = 9\naxes.A = { min = 0, max = 1 }\n", "bad.toml:3:9: model 9: no such model, 0..8"},
        {"[[machine]]\nname = \"X\"\nmodel = -1\naxes.A = { min = 0, max = 1 }\n", "bad.toml:3:9: model -1: no such model, 0..8"},
        // The model is looked at first: the axes a machine needs depend on it.
        {"[[machine]]\nname = \"X\"\nmodel = 9\n", "bad.toml:3:9: model 9: no such model, 0..8"},
        {"[[machine]]\nname = \"X\"\nmodel = 1\n", "bad.toml:1:1: machine has no axes"},
        {"[[machine]]\nname = \"X\"\nmodel = 3.0\naxes.B = { min = 0, max = 1 }\n", "bad.toml:3:9: model must be a whole number 0..8"},
        {"[[machine]]\nname = \"X\"\nmodel = 3\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:4:6: axis 'A' is not an axis of model 3 (its axes: B and C)"},
        {"[[machine]]\nname = \"X\"\nmodel = 3\naxes.B = { min = 0, max = 1 }\n",
         "bad.toml:1:1: model 3 needs axes B and C; C is missing"},
        {axis_a + "{ min = 2, max = 1 }\n", "bad.toml:4:10: axes.A: min is above max"},
        {axis_a + "{ min = 0 }\n", "bad.toml:4:10: axes.A has no max"},
        {axis_a + "{ min = nan, max = 1 }\n", "bad.toml:4:18: axes.A.min must be a finite number"},
        {axis_a + "{ min = 0, max = inf }\n", "bad.toml:4:27: axes.A.max must be a finite number"},
        {axis_a + "{ min = 0, max = 1.0e7 }\n", "bad.toml:4:27: axes.A.max is beyond 1000000 degrees"},
        {axis_a + "{ min = \"0\", max = 1 }\n", "bad.toml:4:18: axes.A.min must be a number"},
        {axis_a + "{ min = 0, max = 1, wrap_period = -360 }\n", "bad.toml:4:44: axes.A.wrap_period must be 0 or more"},
        {axis_a + "{ min = 0, max = 1, label = \"A 1\" }\n", "bad.toml:4:38: label must be printable ASCII without blanks"},
        {axis_a + "{ min = 0, max = 1, label = \"ABCDEFGHIJ\" }\n", "bad.toml:4:38: label must be 1 to 9 characters"},
        {"[[machine]]\nname = \"0123456789012345678901234567890Z\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:2:8: name is 32 bytes in Windows-1251; at most 31 fit"},
        // Two bytes in UTF-8, one in Windows-1251: 31 Cyrillic letters fit.
        {"[[machine]]\nname = \"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:2:8: name is 32 bytes in Windows-1251; at most 31 fit"},
        {"[[machine]]\nname = \"日本\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:2:8: name has a character Windows-1251 cannot show (U+65E5)"},
        {"[[machine]]\nname = \"a\\u0000b\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:2:8: name has a character Windows-1251 cannot show (U+0000)"},
        {"[[machine]]\nname = \"\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n", "bad.toml:2:8: name is empty"},
        {"[[machine]]\nname = \" \\t\u00A0\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n", "bad.toml:2:8: name is empty"},
        // -m takes digits for a row number: a machine so named could never be chosen by its name.
        {"[[machine]]\nname = \"5\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:2:8: name \"5\" is all digits: -m would take it for row 5"},
        {"[[machine]]\nname = \" 0017\\t\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:2:8: name \"0017\" is all digits: -m would take it for row 0017"},
        {axis_a + "{ min = 0, max = 1 }\n[[machine]]\nname = \"x \"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:6:8: duplicate name \"x\" (first at line 2)"},
        {axis_a + "{ min = 0, max = 1 }\n[[machine]]\nname = \"Х\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n",
         "bad.toml:6:8: duplicate name \"Х\" (first at line 2)"},
        {axis_a + "{ min = 0, max = 1 }\nreport = \"unreserved\"\n",
         "bad.toml:5:10: report must be one of \"none\", \"extra_solutions\", \"one_to_one\""},
        {axis_a + "{ min = 0, max = 1 }\nc_turn = \"typed\"\n", "bad.toml:5:10: c_turn needs a C axis"},
        {axis_a + "{ min = 0, max = 1 }\nc_turn = \"sometimes\"\n",
         "bad.toml:5:10: c_turn must be one of \"none\", \"typed\", \"solved\""},
        {axis_a + "{ min = 0, max = 1 }\nmust_be_zero = \"x\"\n",
         "bad.toml:5:16: must_be_zero must be one of \"none\", \"i\", \"j\", \"k\""},
        {axis_a + "{ min = 0, max = 1 }\nraise_zero_k = 1\n", "bad.toml:5:16: raise_zero_k must be true or false"},
        // Letters beyond ASCII where the parser tests them for white space (its copy in the build
        // tree has that test fixed; each of these reached undefined behaviour before).
        {"[[machine]]\nname = Станок\n", "bad.toml:2:8: Error while parsing value: could not determine value type"},
        {"\xD0\x9C# \xFF\n", "bad.toml:1:3: Encountered invalid utf-8 sequence"},
        {"[[machine]]\nname = 0\"DМU\"\n", "bad.toml:2:9: Error while parsing decimal integer: expected digit, saw '\"'"},
        {"\"Станок\" = 1\n", "bad.toml:1:1: unknown key 'Станок'"},
        {std::string("x = 1\0\"\xD0\x9C\"\n", 10), "bad.toml:1:6: Error while parsing decimal integer: expected digit, saw '\\u0000'"},
        {"# Станок\n\xD0\x9C = 1\n",
         "bad.toml:2:1: Error while parsing root table: expected keys, tables, whitespace or comments, saw 'М'"},
        {"[[machine]]\nname = \"\"\"a\\\n  Ж\"\"\"\n", "bad.toml:1:1: machine has no model"},
        {"x = '''a''''\u00A0\n", "bad.toml:1:13: Error while parsing key-value pair: expected space or tab, saw '\\u00A0'"},
        {"x = \"a\\\"Ж\" Ж\n", "bad.toml:1:12: Error while parsing key-value pair: expected a comment or whitespace, saw 'Ж'"},
        {"\"\".\"#.\".\uFEF7;\"\";\n", "bad.toml:1:9: Error while parsing key: expected bare key starting character or string delimiter, saw '\uFEF7'"},
    };
    // Starts from a catalogue with one added row, so that a reader which reset the catalogue to
    // the built-in rows on failure would be noticed.
    const Catalogue before = read_good("[[machine]]\nname = \"Kept\"\nmodel = 6\naxes.B = { min = 0, max = 1 }\n");
    for (const auto& c : cases) {
        // Each case gets its own copy, so that the failures it reports are its own.
        Catalogue catalogue = before;
        std::string error;
        EXPECT_FALSE(read_machines_file(c.text, "bad.toml", catalogue, error)) << c.text;
        // The whole message is compared, including the wording that comes from the TOML parser. A
        // parser with other messages would need the syntax error cases changed.
        EXPECT_EQ(error, c.error) << c.text;
        // Compares every row and not just the size, since a machine that replaced a row would
        // leave the size as it was.
        expect_same_catalogue(catalogue, before);
    }
}

// A good machine before a bad one is not kept either.
TEST(machines_file, nothing_of_a_refused_file_is_loaded) {
    // The first machine is complete and names a built-in row; the second has a name but no model.
    // Replacing row 15 as soon as the first machine was read would leave it changed when the
    // second one fails, so nothing may reach the catalogue until the whole file has passed.
    Catalogue catalogue;
    std::string error;
    EXPECT_FALSE(read_machines_file(
        "[[machine]]\nname = \"DMU-35M\"\nmodel = 8\naxes.A = { min = 0, max = 1 }\n[[machine]]\nname = \"Y\"\n",
        "bad.toml", catalogue, error));
    EXPECT_EQ(error, "bad.toml:5:1: machine has no model");
    // The row count would be the same even if row 15 had been replaced, so the rows themselves
    // have to be compared.
    expect_same_catalogue(catalogue, Catalogue{});
}

// The comparison is by what the names look like, and some names match nothing at all, so it is not
// a plain equality test.
TEST(machine_names, compare_as_minus_m_does) {
    EXPECT_TRUE(same_machine_name("BФ-5BC", "ВФ-5ВС"));  // Latin B, C against Cyrillic В, С
    EXPECT_FALSE(same_machine_name("BФ-5BC", "BФ-5B"));
    // An empty name does not match even another empty one.
    EXPECT_FALSE(same_machine_name("", ""));
    // Bytes that are not valid UTF-8 do not match themselves either.
    EXPECT_FALSE(same_machine_name("\xFF", "\xFF"));
    EXPECT_EQ(find_machine_row(Catalogue{}, "Клеп. авт. Iрас"), 16);
    EXPECT_EQ(find_machine_row(Catalogue{}, "nothing"), -1);
}

// The README's example, as users copy it.
TEST(machines_file, the_example_file_reads) {
    // Reads the example from the source tree and not a copy held here, so a change to its machines
    // has to be matched by the rows and values expected below.
    const std::string text = support::read_bytes(support::source_dir() / "examples" / "machines.toml");
    // An empty text would be accepted as a file without machines, and the failure would then look
    // like a wrong row count instead of an example that was not read.
    ASSERT_FALSE(text.empty());
    const Catalogue catalogue = read_good(text);
    // Counts the added machines alone; one that replaces a built-in row does not change the size.
    ASSERT_EQ(catalogue.size(), BUILT_IN_MACHINE_COUNT + 5);
    // The built-in rows are 0 to 17, so 18 is the first machine the example adds.
    EXPECT_EQ(cp1251::to_utf8(catalogue.rows[18].name), "Станок BC");
    EXPECT_EQ(cp1251::to_utf8(catalogue.rows[19].name), "Головка AC");
    // Row 15 lies among the built-in rows, so it is not one of the five added ones. Index 1 is its
    // B axis.
    EXPECT_EQ(catalogue.rows[15].axes[1].max, 100.0);
}

}  // namespace
