// A machine as a user names it: by row number, or by name in either script.
#include <gtest/gtest.h>

#include <string>

#include "machine_row.h"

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

}  // namespace
