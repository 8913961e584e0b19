#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cli.h"

namespace {

struct MachineCase {
    const char* text;  // UTF-8, as typed on a command line
    int row;           // -1: no machine
};

TEST(find_machine, numbers_and_names_with_either_script_for_look_alikes) {
    const MachineCase cases[] = {
        {"0", 0},
        {"17", 17},
        {"07", 7},
        {"Cферическиe", 0},   // as stored: Latin C and e
        {"Сферические", 0},   // all Cyrillic
        {"Cфepичeckиe", 0},   // Latin c, e, k, p
        {"MAG3ex", 1},
        {"МАG3ех", 1},        // Cyrillic М, А, е, х
        {"BФ-5BC", 8},        // as stored
        {"ВФ-5ВС", 8},        // Cyrillic В, В, С
        {">ФП-14В7", 11},     // as stored: Cyrillic В
        {">ФП-14B7", 11},     // Latin B
        {"PФП-6K", 13},
        {"РФП-6К", 13},       // Cyrillic Р, К
        {"Kлеп. авт. Ipac", 16},
        {"Клеп. авт. Ipac", 16},  // Cyrillic К
        {"Kлeп. aвт. Іраc", 16},  // Cyrillic І, р, а; Latin e, a
        {"V-STAR (+POGO)", 7},
        {"none", 17},
        // letter case does not count, in either script
        {"mag3ex", 1},
        {"NONE", 17},
        {"VARIAXIS-630", 2},
        {"вф-5вс", 8},            // lower-case Cyrillic в and с of the look-alikes В and С
        {"bф-5bc", 8},
        {"СФЕРИЧЕСКИЕ", 0},
        {"клеп. авт. ipac", 16},
        {"v-star (+pogo)", 7},
        // no match
        {"18", -1},
        {"-1", -1},
        {"+3", -1},
        {"017", -1},
        {"", -1},
        {"Variaxis", -1},        // no prefix matching
        {"Variaxis-630 ", -1},   // nor trimming
        {"Сферическиё", -1},
        {"\x42\xD4-5BC", -1},    // Windows-1251 bytes are not UTF-8
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        int row = -1;
        bool found = find_machine(machine_rows(Catalogue{}), c.text, row);
        EXPECT_EQ(found, c.row >= 0);
        if (c.row >= 0) {
            EXPECT_EQ(row, c.row);
        }
    }
}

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
        double v = -99;
        ASSERT_TRUE(parse_finite(c.text, v));
        EXPECT_EQ(v, c.value);
    }
    double zero = 1;
    ASSERT_TRUE(parse_finite("-0", zero));
    EXPECT_TRUE(std::signbit(zero));

    const char* bad[] = {"",     "abc", "1e999", "-1e999", "1.8e308", "nan", "NaN", "-nan", "inf", "-inf",
                         "infinity", "1.5x", " 1", "1 ", "0x10", "1e", "-", ".", "e5", "1..2",
                         "1e+", "1,5", "--1"};
    for (const char* text : bad) {
        SCOPED_TRACE(std::string("'") + text + "'");
        double v = 42;
        EXPECT_FALSE(parse_finite(text, v));
        EXPECT_EQ(v, 42);
    }
}

}  // namespace
