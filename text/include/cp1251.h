// Windows-1251 texts written readably in the source.
//
// The module hands every user-visible text to the host as Windows-1251 bytes. Writing those bytes
// as escapes would make the Russian texts unreadable, so the source keeps them in UTF-8 and the
// `_cp1251` literal converts them while compiling:
//
//     report_message(listing, -1, u8"%s Предупреждение! k=0 - ошибка! - исправляем...."_cp1251, prefix);
//
// A character that Windows-1251 cannot encode is a compile error, not a '?' at run time.
// The run-time pair below serves the stand-in host and the command-line tool, which convert
// at their edge (terminal, script files, command line).
#ifndef QIV_TEXT_CP1251_H
#define QIV_TEXT_CP1251_H

#include <cstddef>
#include <string>
#include <string_view>

namespace cp1251 {

// Code points of the bytes 0x80..0xFF; 0 marks 0x98, which the code page leaves unassigned.
inline constexpr char32_t upper_half[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The byte for a code point, or -1 when the code page has none.
constexpr int encode(char32_t cp) {
    if (cp < 0x80) return static_cast<int>(cp);
    for (int b = 0; b < 128; ++b)
        if (upper_half[b] != 0 && upper_half[b] == cp) return 0x80 + b;
    return -1;
}

// Decodes one UTF-8 sequence of s[0..n) starting at s[pos] and advances pos past it.
// Malformed input gives -1.
template <typename Char>
constexpr long decode_utf8(const Char* s, std::size_t n, std::size_t& pos) {
    unsigned char c = static_cast<unsigned char>(s[pos++]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) return -1;
    long cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int e = 0; e < extra; ++e) {
        if (pos >= n) return -1;
        unsigned char cc = static_cast<unsigned char>(s[pos]);
        if ((cc >> 6) != 2) return -1;
        ++pos;
        cp = (cp << 6) | (cc & 0x3F);
    }
    return cp;
}

template <std::size_t N>
struct utf8_literal {
    char8_t text[N]{};
    consteval utf8_literal(const char8_t (&in)[N]) {
        for (std::size_t n = 0; n < N; ++n) text[n] = in[n];
    }
};

template <std::size_t N>
consteval std::size_t encoded_length(const utf8_literal<N>& lit) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos + 1 < N;) {
        long cp = decode_utf8(lit.text, N - 1, pos);
        if (cp < 0 || encode(static_cast<char32_t>(cp)) < 0)
            throw "text has a character that Windows-1251 cannot encode";
        ++count;
    }
    return count;
}

template <std::size_t Length>
struct encoded_text {
    char bytes[Length + 1]{};
    constexpr const char* c_str() const { return bytes; }
    static constexpr std::size_t size() { return Length; }
};

template <utf8_literal Lit>
inline constexpr auto encoded = [] {
    encoded_text<encoded_length(Lit)> out{};
    std::size_t w = 0;
    for (std::size_t pos = 0; pos + 1 < sizeof(Lit.text) / sizeof(char8_t);) {
        long cp = decode_utf8(Lit.text, sizeof(Lit.text) / sizeof(char8_t) - 1, pos);
        out.bytes[w++] = static_cast<char>(encode(static_cast<char32_t>(cp)));
    }
    out.bytes[w] = '\0';
    return out;
}();

// Run-time conversions for the edges of the system. A byte or character that has no counterpart
// becomes '?', so that nothing is lost silently without a visible mark.
std::string to_utf8(std::string_view windows_1251);
std::string from_utf8(std::string_view utf8);

}  // namespace cp1251

// u8"текст"_cp1251 is the NUL-terminated Windows-1251 text, with static storage.
template <cp1251::utf8_literal Lit>
constexpr const char* operator""_cp1251() {
    return cp1251::encoded<Lit>.c_str();
}

#endif
