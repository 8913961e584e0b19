// The printf and scanf behaviour that every text of the product relies on. The Windows build must
// use MinGW's C99 implementation: msvcrt.dll's own rounds ties away from zero ("0.00195313"),
// writes "1.#INF00" and "-1.#IND00", three exponent digits, and reads neither "inf" nor hex.
// Not pinned because it differs and nothing prints it: the sign of a NaN (glibc "-nan", MinGW "nan").
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

struct FormatCase {
    const char* format;
    double value;
    const char* text;
};

std::string formatted(const char* format, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TEST(c_runtime, formats_doubles_as_c99_does) {
    const FormatCase cases[] = {
        {"%.8f", -0.0, "-0.00000000"},
        {"%.8f", -1e-9, "-0.00000000"},
        {"%.8f", 180.0000030733, "180.00000307"},
        // Exact binary ties round to even.
        {"%.8f", 0.001953125, "0.00195312"},
        {"%.8f", 0.005859375, "0.00585938"},
        {"%.2f", 0.125, "0.12"},
        {"%.0f", 2.5, "2"},
        {"%.8f", 999999.999, "999999.99900000"},
        {"%.8f", 1e20, "100000000000000000000.00000000"},
        {"%12.8f", -0.0, " -0.00000000"},
        {"%.8f", INF, "inf"},
        {"%12.8f", -INF, "        -inf"},
        {"%.8f", std::numeric_limits<double>::quiet_NaN(), "nan"},
        {"%e", 1.5, "1.500000e+00"},
        {"%g", 1e-5, "1e-05"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(formatted(c.format, c.value), c.text) << c.format << " of " << c.value;
    }
}

// Callers detect a cut text by the count; msvcrt's _snprintf would return -1 and leave no NUL.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
TEST(c_runtime, truncating_snprintf_counts_the_whole_text) {
    char text[6];
    EXPECT_EQ(std::snprintf(text, sizeof text, "%.8f", 3.14159), 10);
    EXPECT_STREQ(text, "3.141");
}
#pragma GCC diagnostic pop

struct ScanCase {
    const char* text;
    double value;
    int used;  // characters sscanf consumes, 0 when it reads no number
};

TEST(c_runtime, reads_numbers_as_c99_does) {
    const ScanCase cases[] = {
        {"0.6", 0.6, 3},
        {"+.5", 0.5, 3},
        {"5.", 5.0, 2},
        {"1,5", 1.0, 1},
        {"  -7", -7.0, 4},
        {"1e400", INF, 5},
        {"-1e400", -INF, 6},
        {"inf", INF, 3},
        {"-Infinity", -INF, 9},
        {"0x1p-2", 0.25, 6},
        // Correctly rounded: halfway to the next double, and the largest subnormal's neighbour.
        {"9007199254740993", 9007199254740992.0, 16},
        {"2.2250738585072011e-308", 2.2250738585072009e-308, 23},
        {"-", 0.0, 0},
        {"x1", 0.0, 0},
    };
    for (const ScanCase& c : cases) {
        double value = 0.0;
        int used = 0;
        const int read = std::sscanf(c.text, "%lf%n", &value, &used);
        if (c.used == 0) {
            EXPECT_NE(read, 1) << c.text;
            continue;
        }
        EXPECT_EQ(read, 1) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        char* end = nullptr;
        EXPECT_EQ(std::strtod(c.text, &end), c.value) << "strtod " << c.text;
        EXPECT_EQ(end - c.text, c.used) << "strtod " << c.text;
    }
}

// Decimals longer than a double holds: strtod rounds them correctly everywhere, while MinGW's C99
// sscanf("%lf") misses by one unit in the last place for some of them (0x1.8ee71393be936p+98 here),
// so the product reads numbers with strtod or from_chars, never with sscanf.
TEST(c_runtime, strtod_rounds_long_decimals_correctly) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"493817552894373216365236333056.3861196", 0x1.8ee71393be937p+98},
        {"455594501433538.718736380972217", 0x1.9e5c5c6b68c2bp+48},
        {"-8943422591065.430664200650344167055633463", -0x1.0449b0da0b2ddp+43},
    };
    for (const auto& c : cases) EXPECT_EQ(std::strtod(c.text, nullptr), c.value) << c.text;
}

TEST(c_runtime, reads_nan_as_a_number) {
    double value = 0.0;
    int used = 0;
    ASSERT_EQ(std::sscanf("nan", "%lf%n", &value, &used), 1);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_EQ(used, 3);
}

}  // namespace
