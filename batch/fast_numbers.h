// Reading and writing the converters' numbers without sscanf and printf: what sscanf("%lf") and
// "%.8f" give on glibc, the same on every platform. Internal to batch/.
#ifndef QIV_FAST_NUMBERS_H
#define QIV_FAST_NUMBERS_H

#include <cstddef>

// The characters sscanf's blanks and "%lf" skip (isspace in the C locale).
inline bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a plain decimal at text: an optional '-', then digits with at most one '.' among them,
// at least one digit; no '+', exponent, hex, inf or nan. Returns the end of the number, or null
// when text starts with anything else, so that the caller falls back to scan_number. The caller
// makes sure that the character behind the number cannot carry "%lf"'s reading on.
const char* read_plain_decimal(const char* text, const char* end, double& value);

// Reads a number from the C string text as sscanf(text, "%lf") does on glibc: white space
// skipped, an optional sign, then "nan", "inf", "infinity" or the longest text that could still
// go on to a decimal or hexadecimal number ("1e" and "0x1p+" included, "infin" and "0x" failing),
// which strtod converts, correctly rounded. Returns the end of what "%lf" takes, or null when it
// reads no number; then value is untouched. MinGW's sscanf rounds some long decimals wrongly.
const char* scan_number(const char* text, double& value);

// Longest "%.8f" text of a double, sign and point included (DBL_MAX has 309 digits).
inline constexpr std::size_t FIXED8_SIZE = 1 + 309 + 1 + 8;

// Writes x as "%.8f" does and returns the end; there must be FIXED8_SIZE bytes of room.
char* write_fixed8(char* to, double x);

#endif
