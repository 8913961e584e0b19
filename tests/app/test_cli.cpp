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
        // no match
        {"18", -1},
        {"-1", -1},
        {"+3", -1},
        {"017", -1},
        {"", -1},
        {"mag3ex", -1},          // case counts
        {"NONE", -1},
        {"Variaxis", -1},        // no prefix matching
        {"Variaxis-630 ", -1},   // nor trimming
        {"Сферическиё", -1},
        {"\x42\xD4-5BC", -1},    // Windows-1251 bytes are not UTF-8
    };
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        int row = -1;
        bool found = find_machine(c.text, row);
        EXPECT_EQ(found, c.row >= 0);
        if (c.row >= 0) {
            EXPECT_EQ(row, c.row);
        }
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
