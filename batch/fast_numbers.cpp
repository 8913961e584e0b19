#include "fast_numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether text starts with word (lower case), in any case; stops at the terminator.
bool starts_with_word(const char* text, const char* word) {
    for (; *word != '\0'; ++text, ++word)
        if (to_lower(*text) != *word) return false;
    return true;
}

// Where glibc's "%lf" stops taking characters at text (white space skipped already): it takes
// each character that could still continue a number and converts what it took with strtod.
// Null where it gives up before that: a word that breaks off ("na", "infin"), a sign alone, "0x"
// alone.
const char* scanned_number_end(const char* text) {
    const char* c = text;
    if (*c == '+' || *c == '-') ++c;
    const char* const after_sign = c;
    if (to_lower(*c) == 'n') return starts_with_word(c, "nan") ? c + 3 : nullptr;
    if (to_lower(*c) == 'i') {
        if (!starts_with_word(c, "inf")) return nullptr;
        c += 3;
        if (to_lower(*c) != 'i') return c;
        return starts_with_word(c, "inity") ? c + 5 : nullptr;
    }
    const bool hex = c[0] == '0' && to_lower(c[1]) == 'x';
    if (hex) c += 2;
    const char exponent_char = hex ? 'p' : 'e';
    bool got_digit = false;
    bool got_exponent = false;
    bool got_point = false;
    for (;; ++c) {
        if (is_digit(*c) || (hex && !got_exponent && is_hex_digit(*c))) got_digit = true;
        else if (got_exponent && to_lower(c[-1]) == exponent_char && (*c == '+' || *c == '-')) continue;
        else if (got_digit && !got_exponent && to_lower(*c) == exponent_char) got_exponent = got_point = true;
        else if (*c == '.' && !got_point) got_point = true;
        else break;
    }
    if (c == after_sign || (hex && c == after_sign + 2)) return nullptr;
    return c;
}

// Powers of ten that a double holds exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MAX_EXACT_POWER = 22;
constexpr std::uint64_t MAX_EXACT_INTEGER = 1ULL << 53;
constexpr int MAX_UINT64_DIGITS = 19;

constexpr std::uint64_t FRACTION_SCALE = 100000000;  // eight decimals
constexpr int FRACTION_DIGITS = 8;

// "00" to "99": the decimals go out two at a time.
struct DigitPairs {
    char text[200];
};
constexpr DigitPairs make_digit_pairs() {
    DigitPairs pairs{};
    for (int n = 0; n < 100; ++n) {
        pairs.text[2 * n] = static_cast<char>('0' + n / 10);
        pairs.text[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return pairs;
}
constexpr DigitPairs digit_pairs = make_digit_pairs();

// Four digits of value (below 10000), leading zeros included.
void write_four_digits(char* to, std::uint32_t value) {
    std::memcpy(to, digit_pairs.text + 2 * (value / 100), 2);
    std::memcpy(to + 2, digit_pairs.text + 2 * (value % 100), 2);
}

#ifdef __SIZEOF_INT128__
__extension__ using uint128 = unsigned __int128;

// round(fraction * 10^8), ties to even, exactly: fraction = m * 2^-s with m < 2^53, so
// m * 10^8 < 2^80 and the rounding looks at the bits shifted out.
std::uint64_t scaled_fraction(double fraction) {
    std::uint64_t bits;
    std::memcpy(&bits, &fraction, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t mantissa = bits & ((1ULL << 52) - 1);
    const std::uint64_t m = exponent == 0 ? mantissa : mantissa | (1ULL << 52);
    const int shift = exponent == 0 ? 1074 : 1075 - exponent;  // fraction < 1: shift >= 53
    if (shift > 80) return 0;                                   // below half a unit of the last digit
    const uint128 product = static_cast<uint128>(m) * FRACTION_SCALE;
    const std::uint64_t q = static_cast<std::uint64_t>(product >> shift);
    const uint128 rest = product - (static_cast<uint128>(q) << shift);
    const uint128 half = static_cast<uint128>(1) << (shift - 1);
    // Written without branches: which way it rounds is a coin toss for the processor.
    return q + static_cast<std::uint64_t>((rest > half) | ((rest == half) & ((q & 1) != 0)));
}
#endif

// Eight bytes of text as one word, the first byte lowest, on any byte order.
std::uint64_t load_eight(const char* text) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, text, sizeof word);
    } else {
        for (int n = 7; n >= 0; --n) word = word << 8 | static_cast<unsigned char>(text[n]);
    }
    return word;
}

// How many of the eight bytes of a word (the first lowest) are digits before the first other
// byte; 8 when all are. Each byte is tested on its own, without carries between them, so
// that the length costs no branch per digit.
int leading_digits(std::uint64_t word) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t x = word ^ (ones * '0');  // a digit becomes 0..9
    // High bit of each byte: set when x >= 128, or when its low seven bits are 10 or more.
    const std::uint64_t other = (((x & (ones * 0x7f)) + ones * (0x80 - 10)) | x) & (ones * 0x80);
    return std::countr_zero(other) / 8;
}

constexpr std::uint64_t digit_scales[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The value of the first count (0..7) digits of a word, the first byte the most significant.
std::uint64_t digits_value(std::uint64_t word, int count) {
    if (count == 0) return 0;
    // Shifted so that the digits fill the word's top bytes: the bytes below read as leading zeros.
    std::uint64_t v = (word & 0x0f0f0f0f0f0f0f0fULL) << (8 * (8 - count));
    v = (v * 10 + (v >> 8)) & 0x00ff00ff00ff00ffULL;
    v = (v * 100 + (v >> 16)) & 0x0000ffff0000ffffULL;
    return (v * 10000 + (v >> 32)) & 0xffffffffULL;
}

// Fewer than eight digits, with or without a point and fewer than eight digits behind it, and
// eight bytes to read at each: the common case, read without a branch per digit. Null when the
// number is longer or too close to end; then the caller reads it digit by digit.
const char* read_short_decimal(const char* c, const char* end, bool negative, double& value) {
    if (end - c < 8) return nullptr;
    const std::uint64_t whole_word = load_eight(c);
    const int whole_digits = leading_digits(whole_word);
    if (whole_digits == 8) return nullptr;
    std::uint64_t mantissa = digits_value(whole_word, whole_digits);
    c += whole_digits;
    int decimals = 0;
    if (*c == '.') {
        ++c;
        if (end - c < 8) return nullptr;
        const std::uint64_t fraction_word = load_eight(c);
        decimals = leading_digits(fraction_word);
        if (decimals == 8) return nullptr;
        mantissa = mantissa * digit_scales[decimals] + digits_value(fraction_word, decimals);
        c += decimals;
    }
    if (whole_digits + decimals == 0) return nullptr;
    // At most 14 digits: both sides exact, as in read_plain_decimal.
    const double magnitude = static_cast<double>(mantissa) / exact_powers_of_ten[decimals];
    value = negative ? -magnitude : magnitude;
    return c;
}

}  // namespace

const char* read_plain_decimal(const char* text, const char* end, double& value) {
    const char* c = text;
    const bool negative = c < end && *c == '-';
    if (negative) ++c;
    if (const char* short_end = read_short_decimal(c, end, negative, value)) return short_end;
    std::uint64_t mantissa = 0;  // wraps beyond MAX_UINT64_DIGITS digits, which go to from_chars
    const char* whole = c;
    for (; c < end && is_digit(*c); ++c) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*c - '0');
    const long whole_digits = c - whole;
    long decimals = 0;
    if (c < end && *c == '.') {
        const char* fraction = ++c;
        for (; c < end && is_digit(*c); ++c) mantissa = mantissa * 10 + static_cast<std::uint64_t>(*c - '0');
        decimals = c - fraction;
    }
    if (whole_digits + decimals == 0) return nullptr;
    // Both sides exact, so the one division rounds as correctly as any full conversion does.
    if (whole_digits + decimals <= MAX_UINT64_DIGITS && mantissa <= MAX_EXACT_INTEGER && decimals <= MAX_EXACT_POWER) {
        const double magnitude = static_cast<double>(mantissa) / exact_powers_of_ten[decimals];
        value = negative ? -magnitude : magnitude;
        return c;
    }
    // from_chars rounds correctly too; only an out-of-range number (hundreds of digits) is left
    // to scan_number.
    double read = 0;
    std::from_chars_result result = std::from_chars(text, c, read);
    if (result.ec != std::errc{} || result.ptr != c) return nullptr;
    value = read;
    return c;
}

const char* scan_number(const char* text, double& value) {
    while (is_c_space(*text)) ++text;
    const char* const end = scanned_number_end(text);
    if (end == nullptr) return nullptr;
    // strtod reads what it took, or less of it where that ends in a broken-off exponent ("1e+");
    // only after "nan" may it read on, into a "(chars)" that "%lf" leaves.
    char* read_end = nullptr;
    double read = std::strtod(text, &read_end);
    if (read_end == text) return nullptr;
    if (read_end > end) read = std::copysign(std::numeric_limits<double>::quiet_NaN(), *text == '-' ? -1.0 : 1.0);
    value = read;
    return end;
}

char* write_fixed8(char* to, double x) {
#ifdef __SIZEOF_INT128__
    // Below 2^53 the whole part is an exact integer and the fraction exact too; the eight
    // decimals are then rounded exactly like glibc's printf, ties to even.
    const double magnitude = std::fabs(x);
    if (magnitude < static_cast<double>(MAX_EXACT_INTEGER)) {
        std::uint64_t integer = static_cast<std::uint64_t>(static_cast<std::int64_t>(magnitude));
        std::uint64_t decimals = scaled_fraction(magnitude - static_cast<double>(integer));
        if (decimals == FRACTION_SCALE) {
            decimals = 0;
            ++integer;
        }
        if (std::signbit(x)) *to++ = '-';
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + integer % 10);
            integer /= 10;
        } while (integer != 0);
        while (n > 0) *to++ = digits[--n];
        *to++ = '.';
        write_four_digits(to, static_cast<std::uint32_t>(decimals / 10000));
        write_four_digits(to + 4, static_cast<std::uint32_t>(decimals % 10000));
        return to + FRACTION_DIGITS;
    }
#endif
    // Exactly rounded like glibc's printf as well; nan and inf spelled as printf does.
    return std::to_chars(to, to + FIXED8_SIZE, x, std::chars_format::fixed, 8).ptr;
}
