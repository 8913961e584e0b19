// What the rows promise to their readers: the names the dialog lists, fields that match the
// machine's model, limits and labels the driver and the instruction line can use, and rules that
// fit the model they correct.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "catalogue.h"
#include "kinematics.h"

namespace {

// Taking the array by reference lets the compiler deduce N, so the search stays within the field.
// A plain pointer would lose the size, and strlen would run on past a field filled to its last
// byte.
template <int N>
bool terminated(const char (&field)[N]) {
    return std::memchr(field, '\0', N) != nullptr;
}

std::string present_axes(const MachineRecord& row) {
    std::string axes;
    for (int n = 0; n < AXIS_COUNT; ++n)
        if (row.axes[n].present) axes += "ABC"[n];
    return axes;
}

// The rows whose names mix scripts, as bytes, so that a look-alike letter typed in the wrong
// script cannot pass unseen.
TEST(catalogue, mixed_script_names_are_these_bytes) {
    const struct {
        int row;
        const char* name;
    } cases[] = {
        {0, "\x43\xF4\xE5\xF0\xE8\xF7\xE5\xF1\xEA\xE8\x65"},
        {8, "\x42\xD4\x2D\x35\x42\x43"},
        {11, "\x3E\xD4\xCF\x2D\x31\x34\xC2\x37"},
        {13, "\x50\xD4\xCF\x2D\x36\x4B"},
        {16, "\x4B\xEB\xE5\xEF\x2E\x20\xE0\xE2\xF2\x2E\x20\x49\x70\x61\x63"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(terminated(built_in_machines[c.row].name)) << c.row;
        EXPECT_EQ(std::string(built_in_machines[c.row].name), c.name) << c.row;  // a failure shows \x escapes
    }
    EXPECT_STREQ(built_in_machines[BUILT_IN_MACHINE_COUNT - 1].name, "none");
}

// A name picks the row for qivk's -m and is the start of every message prefix.
TEST(catalogue, names_are_distinct_and_fit_their_field) {
    std::set<std::string> names;
    for (const MachineRecord& row : built_in_machines) {
        ASSERT_TRUE(terminated(row.name));
        EXPECT_NE(row.name[0], '\0');
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    }
}

// The fields a row offers are the angles its model computes: a missing field would hide a
// result, an extra one would take a typed angle the model never reads.
TEST(catalogue, every_row_has_the_fields_of_its_model) {
    for (int n = 0; n < BUILT_IN_MACHINE_COUNT; ++n) {
        const MachineRecord& row = built_in_machines[n];
        const char* wanted = "";
        switch (machine_model(row)) {
        case Model::type_0: case Model::type_5: case Model::type_7: wanted = "AC"; break;
        case Model::type_1: case Model::type_2: case Model::type_3: wanted = "BC"; break;
        case Model::type_4: wanted = "AB"; break;
        case Model::type_6: wanted = "B"; break;
        case Model::type_8: wanted = "A"; break;
        case Model::spherical: wanted = "AB"; break;  // Theta and Phi; r is always 1
        case Model::none: wanted = ""; break;
        }
        EXPECT_EQ(present_axes(row), wanted) << "row " << n;
    }
}

// The limit test and the instruction line read labels and limits of the fields in use.
TEST(catalogue, fields_in_use_have_a_label_and_an_ordered_range) {
    for (int n = 0; n < BUILT_IN_MACHINE_COUNT; ++n) {
        std::set<std::string> labels;
        for (const MachineAxis& axis : built_in_machines[n].axes) {
            ASSERT_TRUE(terminated(axis.label)) << "row " << n;
            for (const char* c = axis.label; *c != '\0'; ++c) EXPECT_LT(static_cast<unsigned char>(*c), 0x80) << n;
            if (!axis.present) continue;
            EXPECT_NE(axis.label[0], '\0') << "row " << n;
            EXPECT_LE(axis.min, axis.max) << "row " << n << " " << axis.label;
            EXPECT_TRUE(labels.insert(axis.label).second) << "row " << n << " " << axis.label;
        }
    }
}

// Wraps and turns act on fields in use only; a turn is taken once, so C's limits must be at
// least a turn apart for the result to land inside them.
TEST(catalogue, rules_act_on_fields_in_use) {
    for (int n = 0; n < BUILT_IN_MACHINE_COUNT; ++n) {
        const MachineRecord& row = built_in_machines[n];
        for (int a = 0; a < AXIS_COUNT; ++a) {
            const double period = row.rules.wrap_period[a];
            EXPECT_GE(period, 0.0) << "row " << n;
            if (period > 0.0) {
                EXPECT_TRUE(row.axes[a].present) << "row " << n << " axis " << a;
            }
        }
        if (row.rules.c_turn != CTurn::none) {
            EXPECT_TRUE(row.axes[2].present) << "row " << n;
            EXPECT_GE(row.axes[2].max - row.axes[2].min, 360.0) << "row " << n;
        }
        if (row.rules.c_turn == CTurn::typed) {
            EXPECT_EQ(row.rules.wrap_period[2], 0.0) << "row " << n << ": a typed C is either wrapped or turned";
        }
    }
}

double component(const ToolAxis& axis, VectorComponent which) {
    return which == VectorComponent::i ? axis.i : which == VectorComponent::j ? axis.j : axis.k;
}

// The rules say something true about the model: a component the row wants 0 is one the model
// cannot reach, a row said to be one-to-one gets a single solution, and a row that reports
// extra solutions gets four.
TEST(catalogue, rules_match_what_the_model_computes) {
    const ToolAxis tilted{0.36, 0.48, 0.8};
    for (int n = 0; n < BUILT_IN_MACHINE_COUNT; ++n) {
        const MachineRecord& row = built_in_machines[n];
        const Model model = machine_model(row);
        if (!is_solver_model(model)) continue;
        SCOPED_TRACE("row " + std::to_string(n));
        AngleSet angles{};
        ToolAxis axis = tilted;
        solve_kinematics(solver_type(model), TO_ANGLES, angles, axis);
        AngleSet first{};
        for (int s = A1; s <= C1; ++s) first.slot[s] = angles.slot[s];
        ToolAxis reached{};
        solve_kinematics(solver_type(model), TO_VECTOR, first, reached);

        if (row.rules.must_be_zero != VectorComponent::none)
            EXPECT_NEAR(component(reached, row.rules.must_be_zero), 0.0, 1e-12);
        else
            EXPECT_NEAR(reached.i * tilted.i + reached.j * tilted.j + reached.k * tilted.k, 1.0, 1e-6);

        bool second_solution = false;
        bool extra_solutions = false;
        for (int s = A2; s <= C2; ++s) second_solution |= angles.slot[s] != 0.0;
        for (int s = A3; s < ANGLE_SLOT_COUNT; ++s) extra_solutions |= angles.slot[s] != 0.0;
        EXPECT_EQ(second_solution, row.rules.report != RowReport::one_to_one);
        EXPECT_EQ(extra_solutions, row.rules.report == RowReport::extra_solutions);
    }
}

// The catalogue's 99 and -1, and what the converters get for them: "none" converts files with
// the spherical transform, while the dialog computes nothing for it.
TEST(catalogue, kinematic_types_read_as_models) {
    EXPECT_EQ(machine_model(built_in_machines[0]), Model::spherical);
    EXPECT_EQ(machine_model(built_in_machines[BUILT_IN_MACHINE_COUNT - 1]), Model::none);
    EXPECT_EQ(converter_type(built_in_machines[0]), -1);
    EXPECT_EQ(converter_type(built_in_machines[BUILT_IN_MACHINE_COUNT - 1]), -1);
    for (int n = 1; n + 1 < BUILT_IN_MACHINE_COUNT; ++n) {
        const MachineRecord& row = built_in_machines[n];
        ASSERT_TRUE(is_solver_model(machine_model(row))) << n;
        EXPECT_EQ(solver_type(machine_model(row)), row.kinematic_type) << n;
        EXPECT_EQ(converter_type(row), row.kinematic_type) << n;
    }
    MachineRecord other{};
    for (std::int32_t type : {9, 98, 100, -2}) {
        other.kinematic_type = type;
        EXPECT_EQ(machine_model(other), Model::none) << type;
    }
}

}  // namespace
