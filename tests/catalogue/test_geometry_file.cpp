// The machines file's geometry: what each key gives the row, and that bad geometry is refused
// with its place and problem. (The written catalogue reading back is test_machines_file's.)
#include <gtest/gtest.h>

#include <string>

#include "catalogue.h"
#include "machine_geometry.h"
#include "machines_file.h"

namespace {

// Parses the text under the name "m.toml" into a fresh catalogue and hands it back. gtest's ASSERT
// macros need a void function, so a refused text is recorded with EXPECT_TRUE, the reader's
// message beside it, and the catalogue still goes back to the caller.
Catalogue read_good(const std::string& text) {
    Catalogue catalogue;
    std::string error;
    EXPECT_TRUE(read_machines_file(text, "m.toml", catalogue, error)) << error;
    return catalogue;
}

// Turns machine_geometry's pointer into a reference, so that the tests need no null check at each
// use. A null pointer counts as a test failure, and the default geometry is returned in its place:
// the remaining checks then run and report instead of dereferencing null. It is static because a
// reference to a plain local would dangle after the return.
const MachineGeometry& geometry_of(const Catalogue& catalogue, int row) {
    static const MachineGeometry none;
    const MachineGeometry* g = machine_geometry(catalogue, row);
    EXPECT_NE(g, nullptr) << "row " << row;
    return g != nullptr ? *g : none;
}

// The order of the machines matters: the test below finds each one by its offset from the first
// added row, so a new machine belongs at the end. [machine.post] attaches to the [[machine]]
// before it, here "B head C table". The toml delimiter is needed because the text holds a
// parenthesis followed by a quote, in "O1000 (TRUNNION)", which would end a plain raw string
// early.
constexpr const char* MOUNTED = R"toml(
[[machine]]
name = "Trunnion AC"
model = 0
axes.A = { min = -120.0, max = 30.0, on = "table", point = [0.0, 0.0, -80.0] }
axes.C = { min = -360.0, max = 360.0, on = "table", point = [10.0, 0.0, 0.0] }
linear = { X = [-400.0, 400.0], Y = [-300.0, 300.0], Z = [-500.0, 0.0] }
tool_length = 100.0
tool_lengths = { "7" = 120.0, "2" = 85.5, "010" = 0 }
tcp = false

[[machine]]
name = "B head C table"
model = 3
axes.B = { min = -110, max = 110, on = "head", point = [0, 0, 150] }
axes.C = { min = -360, max = 360, on = "table", point = [0, 0, 0] }
linear = { Z = [-500, 0] }

[machine.post]
program_start = ["%", "O1000 (TRUNNION)", "G21 G90\tG17"]
program_end = ["M30", "%"]
tcp_on = "G43.4 H{tool} D{tool}"
tcp_off = ""
line_numbers = 10
rotary_feed = 7200
decimals_linear = 3
decimals_rotary = 5
max_inverse_time = 5000

[[machine]]
name = "Head AC"
model = 5
axes.A = { min = -30, max = 30, on = "head", point = [0, 0, 200] }
axes.C = { min = -270, max = 270, on = "head", point = [0, 0, 0] }
tcp = true

[[machine]]
name = "A table"
model = 8
axes.A = { min = -180, max = 180, on = "table", point = [0, 5, 5] }

[[machine]]
name = "TCP only, with a post"
model = 4
axes.A = { min = -20, max = 20 }
axes.B = { min = -20, max = 20 }
post.decimals_linear = 2

[[machine]]
name = "Plain"
model = 6
axes.B = { min = 0, max = 90 }
)toml";

TEST(geometry_file, each_key_gives_the_rows_geometry) {
    const Catalogue catalogue = read_good(MOUNTED);
    // None of the names is a built-in one, so the machines are appended in file order: the
    // trunnion at first, the B head at first + 1, and so on to "Plain" at first + 5.
    const int first = BUILT_IN_MACHINE_COUNT;

    const MachineGeometry& trunnion = geometry_of(catalogue, first);
    ASSERT_TRUE(trunnion.mounted);
    // Stops the test before axes[0] and axes[1] are read if the count is wrong.
    ASSERT_EQ(trunnion.axis_count, 2);
    // Chain order: C (axis 1, nearer the part) before A.
    EXPECT_EQ(trunnion.axes[0].chain.angle, ANGLE_C);
    EXPECT_EQ(trunnion.axes[0].on, AxisMount::table);
    // The file gives A before C, so file order would put A's point here. The two points differ (10
    // in x for C, -80 in z for A), which shows up a place that was not moved along with its axis.
    EXPECT_EQ(trunnion.axes[0].point, (Vector3{10, 0, 0}));
    EXPECT_EQ(trunnion.axes[1].chain.angle, ANGLE_A);
    EXPECT_EQ(trunnion.axes[1].chain.direction, (Vector3{1, 0, 0}));
    EXPECT_EQ(trunnion.axes[1].point, (Vector3{0, 0, -80}));
    EXPECT_EQ(trunnion.tool_length, 100.0);
    // By tool number; "010" is tool 10.
    ASSERT_EQ(trunnion.tool_lengths.size(), 3u);
    // The file lists 7, 2, 010. Sorting by number gives 2, 7, 10, while sorting the keys as text
    // would put "010" first. The length 0 of tool 10 is an entry like the others, not a missing
    // value.
    EXPECT_EQ(trunnion.tool_lengths[0], (ToolLength{2, 85.5}));
    EXPECT_EQ(trunnion.tool_lengths[1], (ToolLength{7, 120.0}));
    EXPECT_EQ(trunnion.tool_lengths[2], (ToolLength{10, 0.0}));
    // Tool 7 has a length of its own, 120. Tool 3 is not in the list, so it falls back to the
    // machine's tool_length, 100.
    EXPECT_EQ(tool_length_of(trunnion, 7), 120.0);
    EXPECT_EQ(tool_length_of(trunnion, 3), 100.0);
    EXPECT_FALSE(trunnion.tcp);
    // linear is indexed X, Y, Z, so 1 is Y.
    EXPECT_EQ(trunnion.linear[1], (LinearTravel{-300, 300}));
    // A mounted machine without a post table keeps the default settings.
    EXPECT_EQ(trunnion.post, PostSettings{});

    const MachineGeometry& b_head = geometry_of(catalogue, first + 1);
    EXPECT_TRUE(b_head.mounted);
    // C on the table comes first in the chain here too, which leaves B on the head at index 1.
    EXPECT_EQ(b_head.axes[1].on, AxisMount::head);
    // An absent tool_length stays distinct from a length of 0, which the reader accepts as a
    // value.
    EXPECT_FALSE(b_head.tool_length.has_value());
    EXPECT_FALSE(b_head.tcp);  // mounted axes and no word on TCP: machine positions
    // linear names Z alone: X keeps the default travel, and Z still lands at index 2 instead of
    // moving up to the first place.
    EXPECT_EQ(b_head.linear[0], LinearTravel{});
    EXPECT_EQ(b_head.linear[2], (LinearTravel{-500, 0}));
    const PostSettings& post = b_head.post;
    // The raw string passes \t on as two characters and the TOML parser turns it into a tab, so
    // the expected text holds a real tab. A tab is allowed inside a program line; a line break is
    // refused, as the cases of the next test show.
    EXPECT_EQ(post.program_start, (std::vector<std::string>{"%", "O1000 (TRUNNION)", "G21 G90\tG17"}));
    EXPECT_EQ(post.program_end, (std::vector<std::string>{"M30", "%"}));
    EXPECT_EQ(post.tcp_on, "G43.4 H{tool} D{tool}");
    EXPECT_EQ(post.tcp_off, "");
    EXPECT_EQ(post.line_numbers, 10);
    // The file writes 7200 without a decimal point: settings held as doubles take TOML integers as
    // well.
    EXPECT_EQ(post.rotary_feed, 7200.0);
    EXPECT_EQ(post.decimals_linear, 3);
    EXPECT_EQ(post.decimals_rotary, 5);
    EXPECT_EQ(post.max_inverse_time, 5000.0);

    // This machine has mounted axes as well, but says tcp = true. Together with b_head it shows
    // that the false above is a default which the key overrides.
    EXPECT_TRUE(geometry_of(catalogue, first + 2).tcp);
    EXPECT_EQ(geometry_of(catalogue, first + 3).axis_count, 1);

    // Post settings alone: a TCP-only machine whose programs are written its way.
    const MachineGeometry& tcp_only = geometry_of(catalogue, first + 4);
    // No axis has on and point, so the machine is not mounted. With no tcp key either, TCP comes
    // out true, the opposite of the default for mounted axes.
    EXPECT_FALSE(tcp_only.mounted);
    EXPECT_TRUE(tcp_only.tcp);
    EXPECT_EQ(tcp_only.post.decimals_linear, 2);
    EXPECT_EQ(tcp_only.axes[0].chain.angle, ANGLE_B);  // the chain is known all the same

    // Calls machine_geometry directly because null is the right answer here and geometry_of would
    // report it as a failure. "Plain" has axis limits and nothing more, which is not enough to
    // give a row geometry; the built-in rows have none either.
    EXPECT_EQ(machine_geometry(catalogue, first + 5), nullptr);
    for (int n = 0; n < BUILT_IN_MACHINE_COUNT; ++n) EXPECT_EQ(machine_geometry(catalogue, n), nullptr) << n;
}

TEST(geometry_file, bad_geometry_is_refused_with_its_place_and_problem) {
    const std::string ac = "[[machine]]\nname = \"X\"\nmodel = 0\naxes.A = { min = 0, max = 1";
    const std::string c_table = "axes.C = { min = 0, max = 1, on = \"table\", point = [0, 0, 0] }\n";
    const std::string a_table = ac + ", on = \"table\", point = [0, 0, 0] }\n" + c_table;
    const std::string b_axis = "[[machine]]\nname = \"X\"\nmodel = 6\naxes.B = { min = 0, max = 1 }\n";
    const struct {
        std::string text;
        // Compared as a whole, so the place and the wording are both fixed by these tests.
        // Rewording a message in the reader means changing it here.
        const char* error;
    } cases[] = {
        // The axes' places.
        {ac + ", on = \"table\", point = [0, 0] }\n" + c_table, "bad.toml:4:52: axes.A.point must be three numbers [x, y, z] in mm"},
        {ac + ", on = \"table\", point = 0 }\n" + c_table, "bad.toml:4:52: axes.A.point must be three numbers [x, y, z] in mm"},
        {ac + ", on = \"table\", point = [0, 0, nan] }\n" + c_table, "bad.toml:4:59: axes.A.point z must be a finite number"},
        {ac + ", on = \"table\", point = [0, \"0\", 0] }\n" + c_table, "bad.toml:4:56: axes.A.point y must be a number"},
        {ac + ", on = \"table\", point = [2e6, 0, 0] }\n" + c_table, "bad.toml:4:53: axes.A.point x is beyond 1000000 mm"},
        {ac + ", on = \"spindle\", point = [0, 0, 0] }\n" + c_table, "bad.toml:4:35: axes.A.on must be one of \"head\", \"table\""},
        {ac + ", on = \"table\" }\n" + c_table, "bad.toml:4:10: axes.A has on but no point"},
        {ac + ", point = [0, 0, 0] }\n" + c_table, "bad.toml:4:10: axes.A has a point but no on"},
        {ac + " }\n" + c_table, "bad.toml:4:10: axes.A has no on and point; give them for every axis of model 0 or for none"},
        {ac + ", on = \"table\", point = [0, 0, 0] }\naxes.C = { min = 0, max = 1, on = \"head\", point = [0, 0, 0] }\n",
         "bad.toml:4:35: A on the table with C on the head is not a machine of model 0 (allowed: both on the head, both on "
         "the table, or C on the table and A on the head)"},
        {"[[machine]]\nname = \"X\"\nmodel = 4\naxes.A = { min = 0, max = 1, on = \"table\", point = [0, 0, 0] }\n"
         "axes.B = { min = 0, max = 1, on = \"head\", point = [0, 0, 0] }\n",
         "bad.toml:4:35: A on the table with B on the head is not a machine of model 4 (allowed: both on the head, both on "
         "the table, or B on the table and A on the head)"},
        // The tool.
        {a_table + "tool_length = -0.5\n", "bad.toml:6:15: tool_length must be 0 or more"},
        {a_table + "tool_length = \"100\"\n", "bad.toml:6:15: tool_length must be a number"},
        {a_table + "tool_lengths = { T2 = 85 }\n", "bad.toml:6:18: tool_lengths: 'T2' is not a tool number (0 to 999999999)"},
        {a_table + "tool_lengths = { \"-2\" = 85 }\n", "bad.toml:6:18: tool_lengths: '-2' is not a tool number (0 to 999999999)"},
        {a_table + "tool_lengths = { \"1234567890\" = 85 }\n",
         "bad.toml:6:18: tool_lengths: '1234567890' is not a tool number (0 to 999999999)"},
        {a_table + "tool_lengths = { \"\" = 85 }\n", "bad.toml:6:18: tool_lengths: '' is not a tool number (0 to 999999999)"},
        {a_table + "tool_lengths = { \"02\" = 85, \"2\" = 90 }\n", "bad.toml:6:29: tool_lengths: tool 2 is given twice ('02' and '2')"},
        {a_table + "tool_lengths = { \"2\" = -1 }\n", "bad.toml:6:24: tool_lengths.2 must be 0 or more"},
        {a_table + "tool_lengths = [85]\n", "bad.toml:6:16: tool_lengths must be a table { \"TOOL\" = LENGTH, ... }"},
        // TCP.
        {b_axis + "tcp = false\n", "bad.toml:5:7: tcp = false needs on and point for every axis: without TCP the program holds machine positions"},
        {a_table + "tcp = \"no\"\n", "bad.toml:6:7: tcp must be true or false"},
        // Linear travel.
        {a_table + "linear = { X = [400, -400] }\n", "bad.toml:6:16: linear.X: min is above max"},
        {a_table + "linear = { X = [0, 1, 2] }\n", "bad.toml:6:16: linear.X must be [min, max] in mm"},
        {a_table + "linear = { X = [0, inf] }\n", "bad.toml:6:20: linear.X max must be a finite number"},
        {a_table + "linear = { x = [0, 1] }\n", "bad.toml:6:12: unknown key 'x' in linear (its keys: X, Y, Z)"},
        {a_table + "linear = [0, 1]\n", "bad.toml:6:10: linear must be a table { X = [min, max], Y = ..., Z = ... }"},
        // Post settings.
        {b_axis + "[machine.post]\nfeed = 1\n", "bad.toml:6:1: unknown key 'feed' in post"},
        {b_axis + "post = 1\n", "bad.toml:5:8: post must be a table ([machine.post])"},
        {b_axis + "[machine.post]\nprogram_start = \"%\"\n", "bad.toml:6:17: post.program_start must be a list of lines [\"...\", ...]"},
        {b_axis + "[machine.post]\nprogram_end = [\"M30\", 30]\n", "bad.toml:6:23: a line of post.program_end must be a text"},
        {b_axis + "[machine.post]\nprogram_start = [\"G21\\nG90\"]\n",
         "bad.toml:6:18: a line of post.program_start must be one line without control characters"},
        {b_axis + "[machine.post]\nprogram_start = [\"O{program}\"]\n",
         "bad.toml:6:18: a line of post.program_start takes nothing in braces"},
        {b_axis + "[machine.post]\ntcp_on = \"G43.4 H{tol}\"\n", "bad.toml:6:10: post.tcp_on takes only {tool} in braces"},
        {b_axis + "[machine.post]\ntcp_off = \"G49 {tool\"\n", "bad.toml:6:11: post.tcp_off takes only {tool} in braces"},
        {b_axis + "[machine.post]\ntcp_off = \"G49 }\"\n", "bad.toml:6:11: post.tcp_off takes only {tool} in braces"},
        {b_axis + "[machine.post]\nline_numbers = -10\n", "bad.toml:6:16: post.line_numbers must be a whole number 0..1000"},
        {b_axis + "[machine.post]\nline_numbers = 2.5\n", "bad.toml:6:16: post.line_numbers must be a whole number 0..1000"},
        {b_axis + "[machine.post]\ndecimals_linear = 10\n", "bad.toml:6:19: post.decimals_linear must be a whole number 0..9"},
        {b_axis + "[machine.post]\ndecimals_rotary = -1\n", "bad.toml:6:19: post.decimals_rotary must be a whole number 0..9"},
        {b_axis + "[machine.post]\nrotary_feed = 0\n", "bad.toml:6:15: post.rotary_feed must be above 0"},
        {b_axis + "[machine.post]\nrotary_feed = 1e7\n", "bad.toml:6:15: post.rotary_feed is beyond 1000000 deg/min"},
        {b_axis + "[machine.post]\nmax_inverse_time = -1\n", "bad.toml:6:20: post.max_inverse_time must be above 0"},
        // Geometry keys belong where they are read, nowhere else.
        {b_axis + "on = \"head\"\n", "bad.toml:5:1: unknown key 'on'"},
        {"tool_length = 100\n", "bad.toml:1:1: unknown key 'tool_length'"},
    };
    // The starting catalogue already has an added row with geometry. Against a catalogue without
    // any, a reader that cleared the geometry on failure would go unnoticed.
    const Catalogue before = read_good("[[machine]]\nname = \"Kept\"\nmodel = 6\naxes.B = { min = 0, max = 1, on = \"head\", point = [0, 0, 0] }\n");
    for (const auto& c : cases) {
        // A new copy for each case, so that a row wrongly kept from one text cannot affect the
        // next.
        Catalogue catalogue = before;
        std::string error;
        EXPECT_FALSE(read_machines_file(c.text, "bad.toml", catalogue, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // The refused machines are named "X" where they have a name, which does not match "Kept",
        // so one that was loaded in spite of the error would make the catalogue longer.
        EXPECT_EQ(catalogue.size(), before.size());
        EXPECT_EQ(catalogue.geometry, before.geometry);
    }
}

}  // namespace
