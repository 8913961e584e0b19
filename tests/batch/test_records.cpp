// The record readers against the plain formulation the conversions are held to: every piece the
// CLSF conversion converts is a record, with the same six numbers bit for bit, and every NC piece
// comes with the angles the NC conversion holds after it; line numbers count lines, not pieces.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch_files.h"
#include "convert_common.h"
#include "generate_input.h"
#include "records.h"
#include "reference_convert.h"
#include "reference_pieces.h"

namespace {

using namespace batch_test;

struct Record {
    long line;
    bool continues_line;
    double numbers[CLSF_RECORD_FIELDS];
    std::string text;
};

// The text of a piece as a C string sees it, without its line end.
std::string plain_text(const char* piece) {
    std::string text(piece);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    return text;
}

// Each piece of the file, with its line number, as fgets hands them out one by one.
template <class Visit>
void plain_pieces(const std::filesystem::path& path, Visit visit) {
    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char piece[LINE_PIECE_SIZE];
    long line = 1;
    bool open = false;
    for (std::size_t length; (length = read_piece(piece, sizeof piece, in)) > 0;) {
        visit(piece, length, line, open);
        open = piece[length - 1] != '\n';
        if (!open) ++line;
    }
    std::fclose(in);
}

std::vector<Record> plain_clsf(const std::filesystem::path& path) {
    std::vector<Record> records;
    plain_pieces(path, [&](const char* piece, std::size_t, long line, bool open) {
        Record r{line, open, {}, plain_text(piece)};
        if (reference_read_motion_record(piece, r.numbers)) records.push_back(r);
    });
    return records;
}

std::vector<Record> plain_nc(const std::filesystem::path& path) {
    std::vector<Record> lines;
    ReferenceNcState state;
    plain_pieces(path, [&](const char* piece, std::size_t length, long line, bool open) {
        reference_read_nc_angles(state, piece, length);
        lines.push_back({line, open, {state.previous[0], state.previous[1], state.previous[2]}, plain_text(piece)});
    });
    return lines;
}

// What the product's readers hand out, with the numbers each record's first step kept beside
// the block: the in-order step must find them with that block, on any thread.
std::vector<Record> product_clsf(const std::filesystem::path& path, int jobs, int& pieces) {
    std::vector<Record> records;
    using Block = ClsfRecordBlock<std::vector<double>>;
    ClsfRecordSteps<std::vector<double>> steps;
    steps.first = [&](Block& block) {
        block.own.clear();
        for (const ClsfRecord& r : block.records) block.own.push_back(r.fields[5]);
    };
    steps.in_order = [&](Block& block) {
        ASSERT_EQ(block.own.size(), block.records.size());
        for (std::size_t n = 0; n < block.records.size(); ++n) {
            const ClsfRecord& r = block.records[n];
            ASSERT_EQ(block.own[n], r.fields[5]);
            Record out{r.line, false, {}, std::string(r.text)};
            std::memcpy(out.numbers, r.fields, sizeof out.numbers);
            records.push_back(out);
        }
    };
    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    const ConversionResult result = read_clsf_records(in, jobs, steps);
    std::fclose(in);
    pieces = result.status == ConversionStatus::done ? result.lines : -1;
    return records;
}

std::vector<Record> product_nc(const std::filesystem::path& path, int jobs, int& pieces) {
    std::vector<Record> lines;
    std::FILE* in = std::fopen(path.string().c_str(), "rb");
    const ConversionResult result = read_nc_lines(in, jobs, [&](const NcLine& l) {
        lines.push_back({l.line, l.continues_line, {l.angles[0], l.angles[1], l.angles[2]}, std::string(l.text)});
    });
    std::fclose(in);
    pieces = result.status == ConversionStatus::done ? result.lines : -1;
    return lines;
}

void expect_same(const std::vector<Record>& expected, const std::vector<Record>& actual, int numbers, bool continues) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const Record& e = expected[n];
        const Record& a = actual[n];
        ASSERT_EQ(e.line, a.line) << "record " << n << ": " << e.text;
        ASSERT_EQ(e.text, a.text) << "record " << n;
        if (continues) {
            ASSERT_EQ(e.continues_line, a.continues_line) << "record " << n << ": " << e.text;
        }
        // Bit for bit: the same reading, not merely a close one.
        ASSERT_EQ(std::memcmp(e.numbers, a.numbers, sizeof(double) * static_cast<std::size_t>(numbers)), 0)
            << "record " << n << ": " << e.text;
    }
}

int plain_piece_count(const std::filesystem::path& path) {
    int count = 0;
    plain_pieces(path, [&](const char*, std::size_t, long, bool) { ++count; });
    return count;
}

TEST(records, clsf_records_are_the_ones_the_conversion_converts) {
    Scratch dir("records_clsf");
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const std::filesystem::path path = dir.path / ("in" + std::to_string(seed) + ".cls");
        write_bytes(path, generate_clsf(seed, true, 300000));
        const std::vector<Record> expected = plain_clsf(path);
        ASSERT_GT(expected.size(), 100u);
        for (int jobs : {1, 4}) {
            int pieces = 0;
            expect_same(expected, product_clsf(path, jobs, pieces), CLSF_RECORD_FIELDS, false);
            EXPECT_EQ(pieces, plain_piece_count(path)) << "seed " << seed << ", jobs " << jobs;
        }
    }
}

TEST(records, nc_lines_carry_the_angles_the_conversion_holds) {
    Scratch dir("records_nc");
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const std::filesystem::path path = dir.path / ("in" + std::to_string(seed) + ".nc");
        write_bytes(path, generate_nc(seed, true, 300000));
        const std::vector<Record> expected = plain_nc(path);
        for (int jobs : {1, 4}) {
            int pieces = 0;
            expect_same(expected, product_nc(path, jobs, pieces), 3, true);
            EXPECT_EQ(pieces, static_cast<int>(expected.size()));
        }
    }
}

TEST(records, a_long_lines_later_pieces_keep_its_number) {
    Scratch dir("records_long");
    const std::string filler(LINE_PIECE_SIZE - 1, 'x');
    // Line 2's second piece is a record of its own to the conversion; line 3 ends without a line end.
    write_bytes(dir.path / "long.cls", "GOTO/1,2,3,0,0,1\r\n" + filler + "GOTO/4,5,6,0.6,0,0.8\nFROM/7 8 9 1 0 0");
    int pieces = 0;
    const std::vector<Record> records = product_clsf(dir.path / "long.cls", 1, pieces);
    EXPECT_EQ(pieces, 4);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].line, 1);
    EXPECT_EQ(records[0].text, "GOTO/1,2,3,0,0,1");  // without CR LF
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[1].text, "GOTO/4,5,6,0.6,0,0.8");
    EXPECT_EQ(records[1].numbers[3], 0.6);
    EXPECT_EQ(records[2].line, 3);
    EXPECT_EQ(records[2].numbers[2], 9);

    write_bytes(dir.path / "long.nc", "G91\n" + filler + "A5 (NOTE\nA1\n");
    const std::vector<Record> lines = product_nc(dir.path / "long.nc", 1, pieces);
    ASSERT_EQ(lines.size(), 4u);
    const long numbers[] = {1, 2, 2, 3};
    const bool continues[] = {false, false, true, false};
    const double a[] = {0, 0, 5, 6};  // incremental: each A word is a step
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(lines[n].line, numbers[n]) << n;
        EXPECT_EQ(lines[n].continues_line, continues[n]) << n;
        EXPECT_EQ(lines[n].numbers[0], a[n]) << n;
    }
    EXPECT_EQ(lines[2].text, "A5 (NOTE");
}

// A comment that runs on over thousands of pieces and so over the chunks of both builds, with
// words in every piece of it: the words of the pieces behind a chunk's cut are comment too, and a
// G91 in the comment leaves the program absolute. The line end closes a ';' comment.
TEST(records, a_comment_goes_on_over_pieces_and_chunks) {
    Scratch dir("records_comment");
    std::string body;
    while (body.size() < 300000) body += "G91 A50 ; B60 ( C70 ";
    const std::string first = "A1 (" + body + ") B2\n";
    const std::string second = "A3 ;" + body + "\n";
    ASSERT_GE(first.size() % (LINE_PIECE_SIZE - 1), 5u);  // ") B2" ends inside the last piece
    write_bytes(dir.path / "comment.nc", first + second + "A7 C5\n");
    const std::size_t first_pieces = (first.size() + LINE_PIECE_SIZE - 2) / (LINE_PIECE_SIZE - 1);
    const std::size_t second_pieces = (second.size() + LINE_PIECE_SIZE - 2) / (LINE_PIECE_SIZE - 1);
    for (int jobs : {1, 4}) {
        SCOPED_TRACE("jobs " + std::to_string(jobs));
        int pieces = 0;
        const std::vector<Record> lines = product_nc(dir.path / "comment.nc", jobs, pieces);
        ASSERT_EQ(lines.size(), first_pieces + second_pieces + 1);
        for (std::size_t n = 0; n < lines.size(); ++n) {
            const Record& r = lines[n];
            const bool in_first = n < first_pieces;
            const bool last = n + 1 == lines.size();
            const double a = in_first ? 1 : last ? 7 : 3;
            const double b = n + 1 < first_pieces ? 0 : 2;
            const double c = last ? 5 : 0;
            ASSERT_EQ(r.line, in_first ? 1 : last ? 3 : 2) << "piece " << n;
            ASSERT_EQ(r.numbers[0], a) << "piece " << n;
            ASSERT_EQ(r.numbers[1], b) << "piece " << n;
            ASSERT_EQ(r.numbers[2], c) << "piece " << n;
        }
    }
}

TEST(records, an_unreadable_input_is_reported) {
    Scratch dir("records_unreadable");
    // A folder opens for reading here and fails at the first read.
    std::FILE* in = std::fopen(dir.path.string().c_str(), "rb");
    if (in == nullptr) GTEST_SKIP() << "a folder does not open for reading on this platform";
    EXPECT_EQ(read_clsf_records(in, 1, ClsfRecordSteps<int>{}).status, ConversionStatus::input_unreadable);
    std::rewind(in);
    EXPECT_EQ(read_nc_lines(in, 2, [](const NcLine&) {}).status, ConversionStatus::input_unreadable);
    std::fclose(in);
}

}  // namespace
