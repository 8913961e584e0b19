// The product's conversions against the plain formulation (getc, "%lf", fprintf) on generated
// inputs of every kind of line, on one thread and on several: same bytes, same return value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch_files.h"
#include "convert.h"
#include "convert_common.h"
#include "generate_input.h"
#include "reference_convert.h"
#include "support/heavy.h"

namespace {

using namespace batch_test;

using path_converter = int (*)(int, int, const char*, const char*);
using jobs_converter = int (*)(int, int, const char*, const char*, int);

// The conversions of both formulations as the count of lines, -1 for any failure, dated alike.
int count_of(const ConversionResult& r) { return r.status == ConversionStatus::done ? r.lines : -1; }
ConversionOptions options(int type, int direction, int jobs) {
    ConversionOptions o;
    o.kinematic_type = type;
    o.direction = direction;
    o.jobs = jobs;
    o.date_text = EPOCH_DATE_TEXT;
    return o;
}
int reference_clsf(int type, int direction, const char* in, const char* out) {
    return count_of(reference_convert_clsf_file(options(type, direction, 1), in, out));
}
int reference_nc(int type, int direction, const char* in, const char* out) {
    return count_of(reference_convert_nc_program(options(type, direction, 1), in, out));
}
int product_clsf(int type, int direction, const char* in, const char* out, int jobs) {
    return count_of(convert_clsf_file(options(type, direction, jobs), in, out));
}
int product_nc(int type, int direction, const char* in, const char* out, int jobs) {
    return count_of(convert_nc_program(options(type, direction, jobs), in, out));
}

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
    Scratch dir;
    // Small: still more than one read block of 128 KiB for the largest.
    const std::size_t bytes = support::heavy_size<std::size_t>(f.bytes, f.bytes >= 300000 ? 140000 : 40000);
    const std::string input = f.clsf ? generate_clsf(f.seed, f.odd_lines, bytes) : generate_nc(f.seed, f.odd_lines, bytes);
    write_bytes(dir.file("in"), input);
    const path_converter reference = f.clsf ? reference_clsf : reference_nc;
    const jobs_converter product = f.clsf ? product_clsf : product_nc;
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
    Scratch dir;
    std::string input = "PAINT/COLOR,31\n";
    for (int n = 0; n < 3000; ++n)
        input += n % 4 == 0 ? "GOTO/1,2,3,0,0,1\n" : n % 4 == 1 ? "GOTO/1,2,3,-0,-0,1\n" : n % 4 == 2 ? "GOTO/1,2,3,0,-0.0,-1\n" : "$$\n";
    write_bytes(dir.file("in"), input);
    for (int type = -1; type <= 8; ++type) {
        SCOPED_TRACE("type " + std::to_string(type));
        EXPECT_EQ(product_clsf(type, 1, dir.file("in").c_str(), dir.file("actual").c_str(), 4),
                  reference_clsf(type, 1, dir.file("in").c_str(), dir.file("expected").c_str()));
        EXPECT_EQ(first_difference(read_bytes(dir.file("expected")), read_bytes(dir.file("actual"))), "");
    }
}

// The plain formulation's conversion of input (model type, the usual direction), which the
// product must write byte for byte with the same count on one thread and on four; its count
// goes to count.
std::string converted_alike(const Scratch& dir, bool is_clsf, int type, const std::string& input, int& count) {
    write_bytes(dir.file("in"), input);
    const path_converter reference = is_clsf ? reference_clsf : reference_nc;
    const jobs_converter product = is_clsf ? product_clsf : product_nc;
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
    Scratch dir;
    for (bool is_clsf : {true, false}) {
        SCOPED_TRACE(is_clsf ? "clsf" : "nc");
        int count = 0;
        converted_alike(dir, is_clsf, 0, is_clsf ? clsf : nc, count);
        EXPECT_GT(count, 3000);
    }
}

// Lines so short that a chunk fills with line ends before it fills with bytes, with lines of
// every length around a piece's between them and one long line that runs on through several
// chunks: the cuts at the line-end limit and inside the long line fall between whole pieces.
TEST(differential, runs_of_short_lines_and_a_long_line_across_chunks) {
    std::string clsf;
    std::string nc;
    // Small: still three chunks' worth of line ends.
    const int lines = support::heavy_size(40000, 13000);
    for (int n = 0; n < lines; ++n) {
        const std::string pad(static_cast<std::size_t>(n % 997 == 0 ? n % 300 : 0), n % 2 ? ' ' : ',');
        clsf += n % 3 == 0 ? "GOTO/1,2,3,0,0,1" + pad + "\n" : n % 3 == 1 ? "\n" : "$$\r\n";
        nc += n % 3 == 0 ? "A" + std::to_string(n % 90) + pad + "\n" : n % 3 == 1 ? "\n" : "B\r\n";
        if (n == lines / 2) {
            clsf += std::string(300000, 'L') + "\n";
            nc += std::string(300000, 'L') + "\n";
        }
    }
    Scratch dir;
    for (bool is_clsf : {true, false}) {
        SCOPED_TRACE(is_clsf ? "clsf" : "nc");
        int count = 0;
        converted_alike(dir, is_clsf, 0, is_clsf ? clsf : nc, count);
        EXPECT_GT(count, lines + 300000 / 127);
    }
}

// Comments opened at every offset of a line and closed pieces later, with words inside and behind
// them, on lines of every length up to several read blocks: the lines straddle the pieces and,
// in the small-chunks build, the chunks, each cut at every offset of a comment.
TEST(differential, comments_across_pieces_and_chunks) {
    std::string nc;
    for (int n = 0; n < 3000; ++n) {
        const std::string pad(static_cast<std::size_t>(n * 7 % 400), n % 3 ? ' ' : 'x');
        nc += "N" + std::to_string(n) + " G90 A" + std::to_string(n % 90) + " (" + pad + " G91 A5 C" + std::to_string(n % 7) +
              ") C" + std::to_string(n % 45) + (n % 5 == 0 ? " ;" + pad + " B9 A1" : "") + (n % 4 ? "\n" : "\r\n");
    }
    Scratch dir;
    int count = 0;
    converted_alike(dir, false, 0, nc, count);
    EXPECT_GT(count, 6000);
}

// Where the text mode drops the CR of a CR LF, it is gone before the pieces are cut: a line of
// 126 characters with CR LF is one piece there and two elsewhere. Other CRs stay everywhere.
TEST(differential, carriage_return_before_line_feed_as_the_text_mode_reads_it) {
    const std::string annotation_start = std::string(18, ' ') + "$$";
    Scratch dir;
    write_bytes(dir.file("in"), "A5\r\nA6\r\r\n" + std::string(126, 'N') + "\r\nA7\r");
    const int count = product_nc(0, 0, dir.file("in").c_str(), dir.file("out").c_str(), 1);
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
    Scratch dir;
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


}  // namespace
