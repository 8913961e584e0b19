// The converters' number paths on their own: "%.8f" against printf, the plain decimal against
// strtod, the scanner against glibc's sscanf("%lf").
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fast_numbers.h"

namespace {

std::string printf_fixed8(double x) {
    char text[400];
    std::snprintf(text, sizeof text, "%.8f", x);
    return text;
}

// printf's text, but a NaN with its sign bit as "-nan" (glibc's spelling; MinGW's printf drops
// the sign) on every platform.
std::string expected_fixed8(double x) {
    if (std::isnan(x)) return std::signbit(x) ? "-nan" : "nan";
    return printf_fixed8(x);
}

std::string fast_fixed8(double x) {
    char text[FIXED8_SIZE];
    return std::string(text, write_fixed8(text, x));
}

double from_bits(std::uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

TEST(fixed8, writes_what_printf_writes) {
    const double max = std::numeric_limits<double>::max();
    const std::vector<double> values = {
        0.0, -0.0, 1e-10, -1e-10, -4.9e-9, -5e-9, -5.1e-9, 5e-9, 0.5e-8, 1.5e-8, 2.5e-8,       // signs and the last digit
        1.0 / 512, 3.0 / 512, -1.0 / 512, 1023.0 / 512, (0x1p40 + 1) / 512, 0x1p52 / 512 + 0.5 / 512,  // exact ties
        0.1, 180.00000307, -179.99999999999997, 999999.999, -999999.999, 123456789.123456785,
        max, -max, 1e300, 0x1p100, 0x1p64, 1e22, 1e23, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::nan(""), -std::nan("")};
    for (double x : values) EXPECT_EQ(fast_fixed8(x), expected_fixed8(x)) << std::hexfloat << x;
    std::uint64_t state = 12345;
    for (int n = 0; n < 200000; ++n) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Random bits, then random values where the eighth decimal matters: every tie of it is
        // an odd multiple of 1/512.
        double x = n % 3 == 0 ? from_bits(state) : n % 3 == 1 ? static_cast<double>(static_cast<std::int64_t>(state >> 20) - (1LL << 43)) / 512
                                                              : std::ldexp(static_cast<double>(state >> 11), -static_cast<int>(state % 90));
        ASSERT_EQ(fast_fixed8(x), expected_fixed8(x)) << std::hexfloat << x;
    }
}

// strtod, not sscanf: MinGW's sscanf("%lf") misses long decimals by a unit in the last place.
TEST(plain_decimal, reads_what_strtod_reads) {
    const std::vector<std::string> texts = {"0", "-0", "1", "-1.5", ".5", "-.5", "5.", "0.1", "0.30000000000000004",
                                            "179.99999999999999999999", "0.000000000000000000000000000000000001",
                                            std::string(120, '9'), std::string("1") + std::string(100, '0') + ".5",
                                            "0." + std::string(110, '0') + "7", "9007199254740993",
                                            std::string("0.") + std::string(307, '0') + "22250738585072011",
                                            std::string("0.") + std::string(330, '0') + "5"};
    std::uint64_t state = 99;
    std::vector<std::string> all = texts;
    for (int n = 0; n < 50000; ++n) {
        std::string t = (n & 1) ? "-" : "";
        int digits = 1 + static_cast<int>(state % 40);
        for (int d = 0; d < digits; ++d) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            t += static_cast<char>('0' + (state >> 33) % 10);
            if (d == static_cast<int>((state >> 40) % 45)) t += '.';
        }
        all.push_back(t);
    }
    // Each also with more text behind it, which a short number is read together with.
    for (const std::string& alone : all) {
        for (const std::string& t : {alone, alone + ",0.5/x", alone + "\n12345678", alone + "12345678"}) {
            double fast = -1;
            char* strtod_end = nullptr;
            const double read = std::strtod(t.c_str(), &strtod_end);
            const char* end = read_plain_decimal(t.data(), t.data() + t.size(), fast);
            ASSERT_NE(strtod_end, t.c_str()) << t;
            if (end == nullptr) continue;  // left to scan_number
            EXPECT_EQ(end, strtod_end) << t;
            EXPECT_EQ(std::memcmp(&fast, &read, sizeof fast), 0) << t;
        }
    }
    // Nothing but a plain decimal is taken.
    for (const char* other : {"+1", "inf", "nan", " 1", "-", ".", "-.", "e5", "x1"}) {
        double v = 7;
        EXPECT_EQ(read_plain_decimal(other, other + std::strlen(other), v), nullptr) << other;
    }
    double v = 0;
    const char* text = "1.5.3";
    EXPECT_EQ(read_plain_decimal(text, text + 5, v), text + 3);
}

// "%lf" as glibc reads it, on every platform: where it stops, what it gives up on, and the value
// from strtod, correctly rounded where MinGW's sscanf is not (the long decimal).
TEST(scan_number, reads_as_glibc_lf_reads) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        int used;  // 0: no number
        double value;
    } cases[] = {
        {" \t-12.5x", 7, -12.5}, {"+.5", 3, 0.5},        {"5.", 2, 5},          {"1.5.3", 3, 1.5},
        {"1e", 2, 1},            {"1e+", 3, 1},          {"2.5E-x", 5, 2.5},    {"1e5x", 3, 1e5},
        {"0e5", 3, 0},           {"1e999", 5, inf},      {"-1e999", 6, -inf},   {"4.9e-324", 8, 4.9e-324},
        {"0x1p", 4, 1},          {"0x.", 3, 0},          {"-0X.8P0", 7, -0.5},  {"0x1.8p1z", 7, 3},
        {"0x1e+2", 4, 30},       {"inf", 3, inf},        {"-Infinity", 9, -inf}, {"infx", 3, inf},
        {"493817552894373216365236333056.3861196", 38, 0x1.8ee71393be937p+98},
        {"0x", 0, 0},            {"0xp1", 0, 0},         {"infin", 0, 0},       {"infinit", 0, 0},
        {"na", 0, 0},            {"+", 0, 0},            {"-", 0, 0},           {".", 0, 0},
        {"-.e1", 0, 0},          {"", 0, 0},             {" \n ", 0, 0},        {"\xe0" "1", 0, 0},
    };
    for (const auto& c : cases) {
        double value = 42;
        const char* end = scan_number(c.text, value);
        if (c.used == 0) {
            EXPECT_EQ(end, nullptr) << c.text;
            EXPECT_EQ(value, 42) << c.text;
            continue;
        }
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_EQ(end - c.text, c.used) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    for (const char* nan : {"nan", "-NaN", "nan(12)x"}) {
        double value = 42;
        const char* end = scan_number(nan, value);
        ASSERT_NE(end, nullptr) << nan;
        EXPECT_EQ(*end == '\0' || *end == '(', true) << nan;  // the "(chars)" stays behind
        EXPECT_TRUE(std::isnan(value)) << nan;
        EXPECT_EQ(std::signbit(value), nan[0] == '-') << nan;
    }
}

#ifdef __GLIBC__
// Random texts of number characters and white space: scan_number against sscanf("%lf%n"), and a
// run of scan_number against the converters' six-number format.
TEST(scan_number, agrees_with_glibc_sscanf) {
    const char alphabet[] = "0123456789+-.eEpPxXinfatyINFAY \t,(";
    std::uint64_t state = 1;
    for (int n = 0; n < 300000; ++n) {
        std::string t;
        for (int length = 1 + static_cast<int>(n % 24); length > 0; --length) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            t += alphabet[(state >> 33) % (sizeof alphabet - 1)];
        }
        double scanned = -7;
        int used = -1;
        const bool read = std::sscanf(t.c_str(), "%lf%n", &scanned, &used) == 1;
        double value = -7;
        const char* end = scan_number(t.c_str(), value);
        ASSERT_EQ(end != nullptr, read) << t;
        if (read) {
            ASSERT_EQ(end - t.c_str(), used) << t;
            ASSERT_TRUE(value == scanned || (std::isnan(value) && std::isnan(scanned) && std::signbit(value) == std::signbit(scanned)))
                << t;
        }
        double v[6];
        double w[6];
        int count = std::sscanf(t.c_str(), "%lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        int ours = 0;
        for (const char* c = t.c_str(); ours < 6 && (c = scan_number(c, w[ours])) != nullptr;) ++ours;
        ASSERT_EQ(ours, count < 0 ? 0 : count) << t;
        for (int k = 0; k < ours; ++k) ASSERT_TRUE(v[k] == w[k] || (std::isnan(v[k]) && std::isnan(w[k]))) << t;
    }
}
#endif

}  // namespace
