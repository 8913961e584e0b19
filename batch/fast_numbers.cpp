#include "fast_numbers.h"

#include <charconv>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* read_plain_decimal(const char* text, const char* end, double& value) {
    const char* c = text;
    if (c < end && *c == '-') ++c;
    bool digit_seen = false;
    bool point_seen = false;
    for (; c < end; ++c) {
        if (is_digit(*c)) digit_seen = true;
        else if (*c == '.' && !point_seen) point_seen = true;
        else break;
    }
    if (!digit_seen) return nullptr;
    // Both round correctly to nearest, so they agree on every plain decimal from_chars reads whole;
    // only an out-of-range one (hundreds of digits) is left to sscanf.
    double read = 0;
    std::from_chars_result result = std::from_chars(text, c, read);
    if (result.ec != std::errc{} || result.ptr != c) return nullptr;
    value = read;
    return c;
}

char* write_fixed8(char* to, double x) {
    // Exactly rounded like glibc's printf, ties to even; nan and inf spelled as printf does.
    return std::to_chars(to, to + FIXED8_SIZE, x, std::chars_format::fixed, 8).ptr;
}
