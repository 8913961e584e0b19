// The product's conversions against the plain formulation (getc, "%lf", fprintf) on generated
// inputs of every kind of line, on one thread and on several: same bytes, same return value.
// Also the number paths on their own: against strtod, glibc's sscanf("%lf") and "%.8f".
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "batch_files.h"
#include "convert.h"
#include "convert_common.h"
#include "fast_numbers.h"
#include "generate_input.h"
#include "reference_convert.h"

namespace {

using namespace batch_test;

using path_converter = int (*)(int, int, const char*, const char*);
using jobs_converter = int (*)(int, int, const char*, const char*, int);

// Where two outputs part, with the line around it, or empty when they are equal.
std::string first_difference(const std::string& expected, const std::string& actual) {
    if (expected == actual) return "";
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    std::size_t line = expected.rfind('\n', at == 0 ? 0 : at - 1);
    line = line == std::string::npos ? 0 : line + 1;
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) + ", first difference at byte " +
           std::to_string(at) + "\nexpected: " + expected.substr(line, at - line + 80) + "\nactual:   " + actual.substr(line, at - line + 80);
}

struct Flavour {
    const char* id;
    bool clsf;
    bool odd_lines;
    std::uint64_t seed;
    std::size_t bytes;
};

void PrintTo(const Flavour& f, std::ostream* out) { *out << f.id; }

class differential : public testing::TestWithParam<Flavour> {};

// Every catalogue row's model, the spherical entry, a type no model has, and both directions.
TEST_P(differential, output_and_count_equal_the_plain_formulation) {
    const Flavour& f = GetParam();
    scratch_dir dir(f.id);
    const std::string input = f.clsf ? generate_clsf(f.seed, f.odd_lines, f.bytes) : generate_nc(f.seed, f.odd_lines, f.bytes);
    write_bytes(dir.file("in"), input);
    set_env("SOURCE_DATE_EPOCH", EPOCH);
    const path_converter reference = f.clsf ? reference_convert_clsf_file : reference_convert_nc_program;
    const jobs_converter product = f.clsf ? convert_clsf_file_jobs : convert_nc_program_jobs;
    const int usual_direction = f.clsf ? 1 : 0;
    for (int type = -1; type <= 9; ++type) {
        for (int direction : {usual_direction, 1 - usual_direction}) {
            if (direction != usual_direction && type != -1 && type != 0 && type != 1) continue;
            const int expected_count = reference(type, direction, dir.file("in").c_str(), dir.file("expected").c_str());
            const std::string expected = read_bytes(dir.file("expected"));
            for (int jobs : {1, 4}) {
                SCOPED_TRACE("type " + std::to_string(type) + " direction " + std::to_string(direction) + " jobs " + std::to_string(jobs));
                EXPECT_EQ(product(type, direction, dir.file("in").c_str(), dir.file("actual").c_str(), jobs), expected_count);
                EXPECT_EQ(first_difference(expected, read_bytes(dir.file("actual"))), "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    generated, differential,
    testing::Values(Flavour{"clsf_odd", true, true, 1, 300000}, Flavour{"clsf_odd_2", true, true, 2, 100000},
                    Flavour{"clsf_typical", true, false, 3, 100000}, Flavour{"nc_odd", false, true, 4, 300000},
                    Flavour{"nc_odd_2", false, true, 5, 100000}, Flavour{"nc_typical", false, false, 6, 100000}),
    [](const testing::TestParamInfo<Flavour>& info) { return std::string(info.param.id); });

// Columns whose extreme is a zero reached with both signs: tracking keeps the last one, also
// across the chunks.
TEST(differential, signed_zero_extremes_keep_the_last) {
    scratch_dir dir("signed_zeros");
    std::string input = "PAINT/COLOR,31\n";
    for (int n = 0; n < 3000; ++n)
        input += n % 4 == 0 ? "GOTO/1,2,3,0,0,1\n" : n % 4 == 1 ? "GOTO/1,2,3,-0,-0,1\n" : n % 4 == 2 ? "GOTO/1,2,3,0,-0.0,-1\n" : "$$\n";
    write_bytes(dir.file("in"), input);
    set_env("SOURCE_DATE_EPOCH", EPOCH);
    for (int type = -1; type <= 8; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        EXPECT_EQ(convert_clsf_file_jobs(type, 1, dir.file("in").c_str(), dir.file("actual").c_str(), 4),
                  reference_convert_clsf_file(type, 1, dir.file("in").c_str(), dir.file("expected").c_str()));
        EXPECT_EQ(first_difference(read_bytes(dir.file("expected")), read_bytes(dir.file("actual"))), "");
    }
}

// The plain formulation's conversion of input (model type, the usual direction), which the
// product must write byte for byte with the same count on one thread and on four; its count
// goes to count.
std::string converted_alike(const scratch_dir& dir, bool is_clsf, int type, const std::string& input, int& count) {
    write_bytes(dir.file("in"), input);
    const path_converter reference = is_clsf ? reference_convert_clsf_file : reference_convert_nc_program;
    const jobs_converter product = is_clsf ? convert_clsf_file_jobs : convert_nc_program_jobs;
    const int direction = is_clsf ? 1 : 0;
    count = reference(type, direction, dir.file("in").c_str(), dir.file("expected").c_str());
    const std::string expected = read_bytes(dir.file("expected"));
    for (int jobs : {1, 4}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        EXPECT_EQ(product(type, direction, dir.file("in").c_str(), dir.file("actual").c_str(), jobs), count);
        EXPECT_EQ(first_difference(expected, read_bytes(dir.file("actual"))), "");
    }
    return expected;
}

// CR LF, CR CR LF and lone CRs at every offset of the read blocks and around the 127-character
// pieces, and a CR at the very end: the same pieces as the plain reader's, whether the platform's
// text mode drops the CR of a CR LF (built so on every platform in the small-chunks variant) or not.
TEST(differential, carriage_returns_across_read_blocks) {
    std::string clsf;
    std::string nc;
    for (int n = 0; n < 3000; ++n) {
        // Short lines, many CRs to a block, then lines of every length around a piece's.
        const std::string pad(static_cast<std::size_t>(n < 2000 ? n % 5 : n % 131), n % 2 ? ' ' : ',');
        const char* end = n % 4 == 0 ? "\r\r\n" : n % 4 == 1 ? "\r\n" : n % 4 == 2 ? "\rX\n" : "\n\r";
        clsf += "GOTO/1,2,3,0,0.6,0.8" + pad + end;
        nc += "N" + std::to_string(n) + " A" + std::to_string(n % 90) + pad + end;
    }
    clsf += "GOTO/1,2,3,0,0,1\r";
    nc += "A5\r";
    set_env("SOURCE_DATE_EPOCH", EPOCH);
    scratch_dir dir("carriage_returns");
    for (bool is_clsf : {true, false}) {
        SCOPED_TRACE(is_clsf ? "clsf" : "nc");
        int count = 0;
        converted_alike(dir, is_clsf, 0, is_clsf ? clsf : nc, count);
        EXPECT_GT(count, 3000);
    }
}

// Where the text mode drops the CR of a CR LF, it is gone before the pieces are cut: a line of
// 126 characters with CR LF is one piece there and two elsewhere. Other CRs stay everywhere.
TEST(differential, carriage_return_before_line_feed_as_the_text_mode_reads_it) {
    const std::string annotation_start = std::string(18, ' ') + "$$";
    scratch_dir dir("text_mode_cr");
    write_bytes(dir.file("in"), "A5\r\nA6\r\r\n" + std::string(126, 'N') + "\r\nA7\r");
    const int count = convert_nc_program_jobs(0, 0, dir.file("in").c_str(), dir.file("out").c_str(), 1);
    const std::string out = portable::as_text(read_bytes(dir.file("out")));
    if (TEXT_MODE_DROPS_CR) {
        EXPECT_EQ(count, 4);
        EXPECT_EQ(out.substr(0, 3 + annotation_start.size()), "A5 " + annotation_start);
        EXPECT_NE(out.find("\nA6  " + annotation_start), std::string::npos);
        EXPECT_NE(out.find("\n" + std::string(126, 'N') + " " + annotation_start), std::string::npos);
    } else {
        EXPECT_EQ(count, 5);
        EXPECT_EQ(out.substr(0, 4 + annotation_start.size()), "A5  " + annotation_start);
        EXPECT_NE(out.find("\nA6   " + annotation_start), std::string::npos);
        EXPECT_NE(out.find("\n" + std::string(126, 'N') + " " + annotation_start), std::string::npos);
        EXPECT_NE(out.find("\n " + annotation_start), std::string::npos);  // the LF alone
    }
    EXPECT_NE(out.find("\nA7 " + annotation_start), std::string::npos);  // a CR at the end stays
}

// A NUL ends what is read of a piece, never what is copied: a copied CLSF line, a converted
// record and an NC line each keep the bytes behind it, the same in both formulations.
TEST(differential, nul_lines_keep_their_bytes) {
    using namespace std::string_literals;
    const std::string clsf_annotation = " $$  ";
    const std::string nc_annotation = std::string(18, ' ') + "$$  ";
    const std::string clsf = "PAINT\0COPIED\n"s + "GOTO/1,2,3,0,0.6,0.8\0TAIL\n"s + "GOTO/1,2,3\0,0,0,1\n"s + "\0END"s;
    const std::string nc = "N1 A90\0A45 X\n"s + "\0B5\n"s;
    set_env("SOURCE_DATE_EPOCH", EPOCH);
    scratch_dir dir("nul_lines");
    for (bool is_clsf : {true, false}) {
        SCOPED_TRACE(is_clsf ? "clsf" : "nc");
        int count = 0;
        const std::string text = portable::as_text(converted_alike(dir, is_clsf, 2, is_clsf ? clsf : nc, count));
        EXPECT_EQ(count, is_clsf ? 4 : 2);
        if (is_clsf) {
            EXPECT_NE(text.find("\nPAINT\0COPIED\n"s), std::string::npos);
            EXPECT_NE(text.find("\nGOTO/1,2,3,0,0.6,0.8\0TAIL "s + clsf_annotation), std::string::npos);
            EXPECT_NE(text.find("\nGOTO/1,2,3\0,0,0,1\n\0END\n$$"s), std::string::npos);  // unconverted, closed
        } else {
            EXPECT_NE(text.find("N1 A90\0A45 X "s + nc_annotation), std::string::npos);
            EXPECT_NE(text.find("\n\0B5 "s + nc_annotation), std::string::npos);
        }
    }
}

// The default thread count comes from QIV_JOBS when it is a whole number of 1 or more.
TEST(differential, jobs_from_the_environment) {
    set_env("QIV_JOBS", "3");
    EXPECT_EQ(default_conversion_jobs(), 3);
    for (const char* invalid : {"0", "-2", "two", "3x", ""}) {
        set_env("QIV_JOBS", invalid);
        EXPECT_GE(default_conversion_jobs(), 1) << invalid;
        EXPECT_NE(default_conversion_jobs(), 3) << invalid;
    }
    set_env("QIV_JOBS", "2");
    scratch_dir dir("jobs_env");
    write_bytes(dir.file("in"), generate_nc(7, true, 100000));
    EXPECT_EQ(convert_nc_program(0, 0, dir.file("in").c_str(), dir.file("a").c_str()),
              reference_convert_nc_program(0, 0, dir.file("in").c_str(), dir.file("b").c_str()));
    EXPECT_EQ(read_bytes(dir.file("a")), read_bytes(dir.file("b")));
#ifdef _WIN32
    _putenv("QIV_JOBS=");
#else
    unsetenv("QIV_JOBS");
#endif
}

// ---------------------------------------------------------------------------------------------
// The number paths on their own.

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
