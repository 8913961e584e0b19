/*
 * Converts whole strings at run time through the same table as the compile-time literal, so both
 * agree on each mapping.
 */
#include "cp1251.h"

namespace cp1251 {

std::string to_utf8(std::string_view windows_1251) {
    std::string out;
    out.reserve(windows_1251.size() * 2);
    for (char ch : windows_1251) {
        unsigned char b = static_cast<unsigned char>(ch);
        char32_t cp = b < 0x80 ? b : upper_half[b - 0x80];
        // A zero entry marks the unassigned byte, but a real NUL is zero too and must pass
        // through.
        if (cp == 0 && b != 0) cp = U'?';
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Byte 0xB9 maps to 0x2116 and becomes E2 84 96.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string from_utf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // pos moves at least one byte even on failure, so the loop ends; D0 41 gives "?A".
        long cp = decode_utf8(utf8.data(), utf8.size(), pos);
        int b = cp < 0 ? -1 : encode(static_cast<char32_t>(cp));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace cp1251
