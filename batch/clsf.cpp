// CLSF conversion: every motion record gets the first two solutions of the machine's model,
// and a trailer gives the smallest and largest value of each of the six printed columns.
//
// The input goes in chunks of whole line pieces, each converted on its own. What ties the lines
// together (the angles of the latest record, which every later line tracks, and the minima and
// maxima) is merged in input order, one chunk after the other.
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "chunks.h"
#include "clsf_frame.h"
#include "convert.h"
#include "convert_common.h"
#include "fast_numbers.h"
#include "record_reading.h"
#include "records.h"

namespace {

// Views, so that no length is counted again per line.
constexpr std::string_view record_words[] = {"GOTO/", "FROM/", "GOHOME/"};
constexpr int FIELD_COUNT = 6;  // x y z i j k
constexpr int PRINTED_SOLUTIONS = 2;  // the columns, and all that a line ever reads of its angles
static_assert(PRINTED_SOLUTIONS * 3 == CLSF_COLUMN_COUNT);
// Ahead of each printed column, then the line end.
constexpr std::string_view column_separators[CLSF_COLUMN_COUNT] = {" $$  ", "  ", "  ", "  |  ", "  ", "  "};
constexpr std::size_t ANNOTATION_SIZE = 32 + CLSF_COLUMN_COUNT * FIXED8_SIZE;
constexpr double NONE_LOWER = std::numeric_limits<double>::infinity();

// The record's rest behind its word, or null when the text is no motion record.
const char* motion_record_rest(const char* text, std::size_t length) {
    for (std::string_view word : record_words)
        if (length >= word.size() && std::memcmp(text, word.data(), word.size()) == 0) return text + word.size();
    return nullptr;
}

bool is_field_gap(char c) { return is_c_space(c) || c == ',' || c == '/'; }

enum class PlainFields { read, too_few, unsure };

// The six numbers when every one is a plain decimal followed by a gap. When the text runs out
// after plain decimals and gaps, "%lf" would find no more numbers either: too few, the record
// is none to convert. Anything else is left to scan_fields.
PlainFields read_plain_fields(const char* c, const char* end, double* v) {
    for (int n = 0; n < FIELD_COUNT; ++n) {
        while (c < end && is_field_gap(*c)) ++c;
        if (c == end) return PlainFields::too_few;
        c = read_plain_decimal(c, end, v[n]);
        if (c == nullptr || (c < end && !is_field_gap(*c))) return PlainFields::unsure;
    }
    return PlainFields::read;
}

// "%lf %lf %lf %lf %lf %lf" on a copy with commas and slashes turned into blanks: the format's
// blanks match any white space, as scan_number skips it ahead of each number.
bool scan_fields(const char* rest, const char* end, double* v) {
    char fields[LINE_PIECE_SIZE];
    const std::size_t length = static_cast<std::size_t>(end - rest);  // less than a piece
    for (std::size_t n = 0; n < length; ++n) fields[n] = (rest[n] == ',' || rest[n] == '/') ? ' ' : rest[n];
    fields[length] = '\0';
    const char* c = fields;
    for (int n = 0; n < FIELD_COUNT; ++n) {
        c = scan_number(c, v[n]);
        if (c == nullptr || !std::isfinite(v[n])) return false;
    }
    return true;
}

// x y z i j k behind the record word. A record with fewer numbers, or with one that is not
// finite, is no motion record to convert.
bool read_motion_fields(const char* text, std::size_t length, double* v) {
    const char* rest = motion_record_rest(text, length);
    if (rest == nullptr) return false;
    const PlainFields plain = read_plain_fields(rest, text + length, v);
    return plain == PlainFields::read || (plain == PlainFields::unsure && scan_fields(rest, text + length, v));
}

bool read_tool_axis(const char* text, std::size_t length, ToolAxis& axis) {
    double v[FIELD_COUNT];
    if (!read_motion_fields(text, length, v)) return false;
    axis = ToolAxis{v[3], v[4], v[5]};
    return true;
}

char* write_annotation(char* to, const AngleSet& angles) {
    for (int c = 0; c < CLSF_COLUMN_COUNT; ++c) {
        const std::string_view separator = column_separators[c];
        std::memcpy(to, separator.data(), separator.size());
        to = write_fixed8(to + separator.size(), angles.slot[c]);
    }
    *to++ = '\n';
    return to;
}

struct Tracking {
    double minima[CLSF_COLUMN_COUNT];
    double maxima[CLSF_COLUMN_COUNT];
};

// A minimum takes a value less than or equal to it, a maximum one greater than or equal to it.
void track(Tracking& t, const double* lower, const double* upper) {
    for (int c = 0; c < CLSF_COLUMN_COUNT; ++c) {
        if (lower[c] <= t.minima[c]) t.minima[c] = lower[c];
        if (upper[c] >= t.maxima[c]) t.maxima[c] = upper[c];
    }
}

Tracking starting_tracking(double lower_start, double upper_start) {
    Tracking t;
    for (int c = 0; c < CLSF_COLUMN_COUNT; ++c) {
        t.minima[c] = lower_start;
        t.maxima[c] = upper_start;
    }
    return t;
}

enum class LineEnd { unchanged, closed, open };

// What a chunk hands on to merge_chunk.
struct ChunkResult {
    bool leading_lines = false;  // lines before its first record: they track the angles carried in
    bool has_record = false;
    // From the first record on, started where nothing is tracked yet. Tracking keeps the last of
    // the smallest (largest) values, so merging these into the running values gives what
    // tracking the chunk's lines one by one would.
    Tracking tracked = starting_tracking(NONE_LOWER, -NONE_LOWER);
    AngleSet angles{};  // after its last record
    LineEnd line_end = LineEnd::unchanged;
};

// The conversion's running state: touched only by the in-order steps.
struct ClsfState {
    Tracking tracked = starting_tracking(CLSF_MIN_START, CLSF_MAX_START);
    AngleSet angles{};  // never cleared between lines: the latest record's angles
    bool line_open = false;  // a last line copied without its line end must be closed before the trailer
};

void merge_chunk(ClsfState& state, const ChunkResult& chunk) {
    if (chunk.leading_lines) track(state.tracked, state.angles.slot, state.angles.slot);
    if (chunk.has_record) {
        track(state.tracked, chunk.tracked.minima, chunk.tracked.maxima);
        state.angles = chunk.angles;
    }
    if (chunk.line_end != LineEnd::unchanged) state.line_open = chunk.line_end == LineEnd::open;
}

ChunkResult convert_pieces(int kinematic_type, int direction, ChunkBase& chunk, const AngleSet& angles_before) {
    ChunkResult result;
    result.angles = angles_before;
    AngleSet& angles = result.angles;
    const bool may_hold_cr = std::memchr(chunk.text, '\r', chunk.size) != nullptr;
    reserve_chunk_output(chunk, ANNOTATION_SIZE);
    for_each_piece(chunk.text, chunk.size, [&](const char* piece, std::size_t length, std::size_t text) {
        ToolAxis axis{};
        const bool converted = read_tool_axis(piece, text, axis);
        if (converted) {
            convert_angles(kinematic_type, direction, angles, axis, PRINTED_SOLUTIONS);
            result.has_record = true;
        }
        if (result.has_record) track(result.tracked, angles.slot, angles.slot);
        else result.leading_lines = true;

        // The copy keeps every byte of the piece, also those behind a NUL.
        char* to = output_room(chunk.out, length + ANNOTATION_SIZE);
        if (converted) {
            to = write_annotation(copy_blanking_line_ends(to, piece, length, may_hold_cr), angles);
            result.line_end = LineEnd::closed;
        } else {
            std::memcpy(to, piece, length);
            to += length;
            result.line_end = piece[length - 1] == '\n' ? LineEnd::closed : LineEnd::open;
        }
        chunk.out.size = static_cast<std::size_t>(to - chunk.out.data.get());
    });
    return result;
}

}  // namespace

namespace {

int convert_clsf(const ConversionOptions& options, std::FILE* input, std::FILE* output) {
    const int kinematic_type = options.kinematic_type;
    const int direction = options.direction;
    if (!write_clsf_header(output, options)) return CONVERT_WRITE_FAILED;
    ClsfState state;
    using ClsfChunk = Chunk<ChunkResult>;
    ChunkSteps<ChunkResult> steps;
    // The spherical transform to vector starts from the angles it is handed, so there every
    // record depends on the one before: such chunks convert one after the other, in order.
    if (kinematic_type < 0 && !converts_to_angles(direction)) {
        steps.in_order = [&](ClsfChunk& chunk) { merge_chunk(state, convert_pieces(kinematic_type, direction, chunk, state.angles)); };
    } else {
        // Every other conversion reads no angles: it writes the tracked ones afresh or leaves
        // them at their zeros, so a chunk can start from a cleared set.
        steps.first = [&](ClsfChunk& chunk) { chunk.state = convert_pieces(kinematic_type, direction, chunk, AngleSet{}); };
        steps.in_order = [&](ClsfChunk& chunk) { merge_chunk(state, chunk.state); };
    }
    const int count = run_chunks(input, output, options.jobs, steps);
    if (count < 0) return count;
    if (state.line_open && std::fputc('\n', output) == EOF) return CONVERT_WRITE_FAILED;
    if (!write_clsf_trailer(output, state.tracked.minima, state.tracked.maxima) || std::fflush(output) != 0 ||
        std::ferror(output))
        return CONVERT_WRITE_FAILED;
    return count;
}

}  // namespace

ConversionResult convert_clsf_stream(const ConversionOptions& options, std::FILE* input, std::FILE* output) {
    return conversion_result(convert_clsf(options, input, output));
}

ConversionResult convert_clsf_file(const ConversionOptions& options, const std::filesystem::path& input_path,
                                   const std::filesystem::path& output_path) {
    return convert_between_paths(convert_clsf_stream, options, input_path, output_path);
}

namespace {

// The chunk's records, their lines counted from the chunk's start.
void read_chunk_records(const ChunkBase& chunk, ClsfRecords& block, PieceLines& lines) {
    block.records.clear();
    lines = PieceLines{};
    for_each_piece(chunk.text, chunk.size, [&](const char* piece, std::size_t length, std::size_t text) {
        ClsfRecord record;
        if (read_motion_fields(piece, text, record.fields)) {
            record.line = lines.line();
            record.text = record_text(piece, text);
            block.records.push_back(record);
        }
        lines.count(piece, length);
    });
}

// A chunk read for its records: the caller's block, and the lines of the chunk counted from its start.
struct RecordChunk {
    std::unique_ptr<ClsfRecords> block;
    PieceLines lines;
};

}  // namespace

ConversionResult read_clsf_blocks(std::FILE* input, int jobs, const ClsfBlockReading& reading) {
    PieceLines lines;  // of the blocks before
    ChunkSteps<RecordChunk> steps;
    steps.first = [&](Chunk<RecordChunk>& chunk) {
        keep_output_empty(chunk);
        RecordChunk& own = chunk.state;
        if (!own.block) own.block = reading.make();
        read_chunk_records(chunk, *own.block, own.lines);
        if (reading.first) reading.first(*own.block);
    };
    steps.in_order = [&](Chunk<RecordChunk>& chunk) {
        RecordChunk& own = chunk.state;
        for (ClsfRecord& record : own.block->records) record.line += lines.ended;
        lines.follow(own.lines);
        if (reading.in_order) reading.in_order(*own.block);
    };
    return conversion_result(run_chunks(input, input, jobs, steps));
}
