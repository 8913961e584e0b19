/*
 * Checks two helpers of the command line without starting the program: the text given for a
 * machine name that matches nothing, and the parser of finite decimal numbers. Both tests walk a
 * table of inputs. The parser is checked for what it leaves in its output variable as well as for
 * its verdict.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cli.h"

namespace {

TEST(unknown_machine, names_the_nearest_or_points_to_the_list) {
    const std::pair<const char*, const char*> cases[] = {
        {"Variaxis", "no such machine; nearest: 'Variaxis-630'"},
        {"mag3", "no such machine; nearest: 'MAG3ex'"},
        {"DMU-50", "no such machine; nearest: 'DMU-50ev', 'DMU-35M'"},
        {"ВФ-5В", "no such machine; nearest: 'BФ-5BC'"},
        {"V-STAR", "no such machine; nearest: 'V-STAR (+POGO)'"},
        {"foo", "no such machine; 'qivk machines' lists them"},
        {"18", "no such machine; 'qivk machines' lists them"},
        {"", "no such machine; 'qivk machines' lists them"},
        {"\xff", "no such machine; 'qivk machines' lists them"},
    };
    // A number that is no row, such as "18", and a byte that is not valid UTF-8 get the pointer to
    // the list, not a nearest name.
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(unknown_machine(machine_rows(Catalogue{}), text), problem);
    }
}

TEST(parse_finite, accepts_decimal_numbers_only) {
    struct Case {
        const char* text;
        double value;
    };
    const Case good[] = {
        {"0", 0},     {"-0.5", -0.5}, {"+1", 1},     {"1e3", 1000}, {"1E-3", 0.001},
        {".5", 0.5},  {"5.", 5},      {"-.5", -0.5}, {"1e-999", 0}, {"0.6", 0.6},
        {"1.7976931348623157e308", 1.7976931348623157e308},
    };
    for (const Case& c : good) {
        SCOPED_TRACE(c.text);
        // No good case has the value -99, so returning true without storing a result would show.
        double v = -99;
        ASSERT_TRUE(parse_finite(c.text, v));
        EXPECT_EQ(v, c.value);
    }
    double zero = 1;
    ASSERT_TRUE(parse_finite("-0", zero));
    // -0 compares equal to 0, so only the sign bit tells whether the minus survived.
    EXPECT_TRUE(std::signbit(zero));

    const char* bad[] = {"",     "abc", "1e999", "-1e999", "1.8e308", "nan", "NaN", "-nan", "inf", "-inf",
                         "infinity", "1.5x", " 1", "1 ", "0x10", "1e", "-", ".", "e5", "1..2",
                         "1e+", "1,5", "--1"};
    for (const char* text : bad) {
        SCOPED_TRACE(std::string("'") + text + "'");
        double v = 42;
        EXPECT_FALSE(parse_finite(text, v));
        // A refused text must leave the caller's value as it was.
        EXPECT_EQ(v, 42);
    }
}

}  // namespace
