/*
 * Compares the machine catalogue field by field with a second copy of the table written out here,
 * so that a change to a name, label, axis flag or limit has to be made in both places. Row order
 * counts as well, because each record must carry its own index. Texts are first checked for a
 * terminator inside their field and only then read as strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogue.h"

namespace {

struct ExpectedRow {
    // Not unique to a row: rows 7, 8, 12 and 15 all have type 3, so a type alone does not identify
    // a machine.
    int kinematic_type;
    const char* name;  // Windows-1251 bytes
    // A flag of 0 usually goes with limits of 0 and 0, but row 16 has only has_a set and still
    // carries limits of -12 to 12 and -360 to 360.
    int has_a, has_b, has_c;
    const char* label_a;
    const char* label_b;
    const char* label_c;
    double a_min, a_max, b_min, b_max, c_min, c_max;
};

// The rows whose names mix scripts are spelled as bytes, so that a look-alike letter typed in the
// wrong script cannot pass unseen.
const ExpectedRow expected[MACHINE_COUNT] = {
    {99, "\x43\xF4\xE5\xF0\xE8\xF7\xE5\xF1\xEA\xE8\x65", 1, 1, 0, "Theta", "Phi", "r", 0, 180, 0, 360, 0, 0},
    {7, "MAG3ex", 1, 0, 1, "A", "B", "C", -110, 110, 0, 0, -360, 360},
    {0, "Variaxis-630", 1, 0, 1, "A", "B", "C", -120, 30, 0, 0, -360, 360},
    {1, "DMU-50ev", 0, 1, 1, "A", "B", "C", 0, 0, 0, 180, -360, 360},
    {0, "DMU-125PA", 1, 0, 1, "A", "B", "C", -120, 10, 0, 0, -360, 360},
    {2, "DMU-125PB", 0, 1, 1, "A", "B", "C", 0, 0, 0, 180, -360, 360},
    {2, "DMU-200PT", 0, 1, 1, "A", "B", "C", 0, 0, 0, 180, -360, 360},
    {3, "V-STAR (+POGO)", 0, 1, 1, "A", "B", "C", 0, 0, -110, 110, -400, 400},
    {3, "\x42\xD4\x2D\x35\x42\x43", 0, 1, 1, "A", "B", "C", 0, 0, -110, 110, -360, 360},
    {4, "FSQV-80KR", 1, 1, 0, "A", "B", "C", -180, 30, -90, 90, 0, 0},
    {4, "MA655c5", 1, 1, 0, "A", "B", "C", -21.5, 21.5, -21.5, 21.5, 0, 0},
    {4, "\x3E\xD4\xCF\x2D\x31\x34\xC2\x37", 1, 1, 0, "A", "B", "C", -21.5, 21.5, -21.5, 21.5, 0, 0},
    {3, "NC-1325IP", 0, 1, 1, "A", "B", "C", 0, 0, -105, 105, -200, 200},
    {5, "\x50\xD4\xCF\x2D\x36\x4B", 1, 0, 1, "A", "B", "C", -30, 30, 0, 0, -270, 270},
    {6, "AGP630-800b", 0, 1, 0, "A", "B", "C", 0, 0, -360, 360, 0, 0},
    {3, "DMU-35M", 0, 1, 1, "A", "B", "C", 0, 0, -15, 105, -360, 360},
    {8, "\x4B\xEB\xE5\xEF\x2E\x20\xE0\xE2\xF2\x2E\x20\x49\x70\x61\x63", 1, 0, 0, "A", "B*", "E*",
     -180, 180, -12, 12, -360, 360},
    {-1, "none", 0, 0, 0, "A", "B", "C", 0, 0, 0, 0, 0, 0},
};

// Taking the array by reference lets the compiler deduce N, so the search stays within the field.
// A plain pointer would lose the size, and strlen would run on past a field filled to its last
// byte.
template <int N>
bool terminated(const char (&field)[N]) {
    return std::memchr(field, '\0', N) != nullptr;
}

TEST(catalogue, every_row_matches_the_table) {
    // Fixes the real table at 18 rows at compile time, before the loop pairs it with the expected
    // rows by position.
    static_assert(sizeof machine_catalogue / sizeof machine_catalogue[0] == 18);
    for (int n = 0; n < MACHINE_COUNT; ++n) {
        SCOPED_TRACE("row " + std::to_string(n));
        const MachineRecord& m = machine_catalogue[n];
        const ExpectedRow& e = expected[n];
        // The stored number equals the position, so inserting or moving a row means renumbering
        // those after it.
        EXPECT_EQ(m.method, n);
        EXPECT_EQ(m.kinematic_type, e.kinematic_type);
        // ASSERT rather than EXPECT: building a string from an unterminated field would read
        // beyond it, so the test must stop.
        ASSERT_TRUE(terminated(m.name));
        EXPECT_EQ(std::string(m.name), std::string(e.name));  // a failure shows the bytes as \x escapes
        EXPECT_EQ(m.has_a, e.has_a);
        EXPECT_EQ(m.has_b, e.has_b);
        EXPECT_EQ(m.has_c, e.has_c);
        ASSERT_TRUE(terminated(m.label_a) && terminated(m.label_b) && terminated(m.label_c));
        EXPECT_STREQ(m.label_a, e.label_a);
        EXPECT_STREQ(m.label_b, e.label_b);
        EXPECT_STREQ(m.label_c, e.label_c);
        // Exact comparison of doubles is fine for these limits: they are whole numbers or end in
        // .5, which binary floating point holds without rounding.
        EXPECT_EQ(m.a_min, e.a_min);
        EXPECT_EQ(m.a_max, e.a_max);
        EXPECT_EQ(m.b_min, e.b_min);
        EXPECT_EQ(m.b_max, e.b_max);
        EXPECT_EQ(m.c_min, e.c_min);
        EXPECT_EQ(m.c_max, e.c_max);
    }
}

}  // namespace
