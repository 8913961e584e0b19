/*
 * Pins the compile-time literal to fixed bytes, then drives the run-time conversions through a
 * full round trip and through input that has no counterpart.
 */
#include <gtest/gtest.h>

#include <string>

#include "cp1251.h"

namespace {

std::string hex(const char* s) {
    std::string out;
    char buf[4];
    for (; *s; ++s) {
        // Where char is signed, 0xA8 without the cast would be sign-extended to FFFFFFA8 and cut
        // short by the buffer.
        std::snprintf(buf, sizeof buf, "%02X ", static_cast<unsigned char>(*s));
        out += buf;
    }
    return out;
}

TEST(cp1251, literal_gives_windows_1251_bytes) {
    EXPECT_EQ(hex(u8"Ёё°№ Аяz"_cp1251), "A8 B8 B0 B9 20 C0 FF 7A ");
    EXPECT_EQ(std::char_traits<char>::length(u8"Расчет"_cp1251), 6u);
}

TEST(cp1251, round_trip_through_utf8_keeps_every_assigned_byte) {
    std::string all;
    // 0x98 is left out because it would come back as '?'.
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) all += static_cast<char>(b);
    EXPECT_EQ(cp1251::from_utf8(cp1251::to_utf8(all)), all);
}

TEST(cp1251, unmappable_input_becomes_question_mark) {
    EXPECT_EQ(cp1251::to_utf8("\x98"), "?");
    EXPECT_EQ(cp1251::from_utf8("\xE4\xB8\xAD"), "?");  // a CJK character
    EXPECT_EQ(cp1251::from_utf8("\xD0"), "?");          // truncated sequence
}

}  // namespace
