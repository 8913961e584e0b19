// NC program conversion: every line gets the tool vector of the rotary position it leaves the
// machine in, following G90 (absolute) and G91 (incremental) for the A, B and C words. Comments,
// from '(' to the next ')' and from ';' to the line end, are read as blanks, as a controller
// that strips them reads the line; one may go on over the pieces of a long line.
//
// The input goes in chunks of whole line pieces. A chunk reads its lines' words on its own, then
// in input order takes the mode, the angles and the comment the chunk before left and works out
// its lines' positions, and then solves and writes its lines on its own again.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__) && !defined(QIV_PORTABLE_LINE_SCAN)
#include <emmintrin.h>
#define QIV_SSE2_LINE_SCAN 1
#endif

#include "chunks.h"
#include "convert.h"
#include "convert_common.h"
#include "extract.h"
#include "fast_numbers.h"
#include "record_reading.h"
#include "records.h"

namespace {

constexpr double ABSOLUTE_MODE = 90;
constexpr double INCREMENTAL_MODE = 91;
constexpr double NO_MODE = 0;
constexpr int AXIS_COUNT = 3;
constexpr const char* ANNOTATION_START = "                  $$  ";
constexpr std::size_t ANNOTATION_SIZE = 32 + AXIS_COUNT * FIXED8_SIZE;

// A run holds only digits, signs, points and blanks, so a plain decimal in it ends where "%lf"
// stops too; anything else (a leading '+', no digit at all, hundreds of digits) goes to
// read_finite_number. The character behind the run is neither a digit nor a point, so the plain
// decimal may be read with the text up to text_end in view (in words, not byte by byte) and
// still ends inside the run.
bool read_run_number(const char* run, const char* end, const char* text_end, double& value) {
    const char* c = run;
    while (c < end && *c == ' ') ++c;
    if (read_plain_decimal(c, text_end, value) != nullptr) return true;
    char text[LINE_PIECE_SIZE];  // a run is shorter than its piece
    const std::size_t length = static_cast<std::size_t>(end - run);
    std::memcpy(text, run, length);
    text[length] = '\0';
    return read_finite_number(text, value);
}

const char* find(const char* text, const char* end, char letter) {
    return static_cast<const char*>(std::memchr(text, letter, static_cast<std::size_t>(end - text)));
}

// The bytes a line's scan stops at: the line end, the letters of the words (G, A, B, C in this
// order), the bytes that open and close comments and, where the chunk may hold one, a NUL.
constexpr int LETTER_COUNT = 1 + AXIS_COUNT;
constexpr char stop_bytes[] = {'G', 'A', 'B', 'C', '(', ')', ';'};
constexpr int SCAN_BLOCK = 16;

#ifdef QIV_SSE2_LINE_SCAN
// Bit n set where block[n] is a byte the scan stops at.
unsigned stop_mask(const char* block, bool with_nul) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    __m128i hit = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    for (char stop : stop_bytes) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(stop)));
    if (with_nul) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
    return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#else
// The same eight bytes at a time: each byte compared on its own, without carries between them.
unsigned stop_mask_of_eight(const char* block, bool with_nul) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t low_seven = ones * 0x7f;
    std::uint64_t word = 0;
    for (int n = 7; n >= 0; --n) word = word << 8 | static_cast<unsigned char>(block[n]);
    // The high bit of each byte that equals c.
    auto equal = [&](unsigned char c) {
        const std::uint64_t x = word ^ (ones * c);
        return ~(((x & low_seven) + low_seven) | x) & (ones * 0x80);
    };
    std::uint64_t hit = equal('\n');
    for (char stop : stop_bytes) hit |= equal(static_cast<unsigned char>(stop));
    if (with_nul) hit |= equal(0);
    // Gathers the eight high bits into the low byte, the first byte lowest.
    return static_cast<unsigned>(((hit >> 7) * 0x0102040810204080ULL) >> 56);
}

unsigned stop_mask(const char* block, bool with_nul) {
    return stop_mask_of_eight(block, with_nul) | stop_mask_of_eight(block + 8, with_nul) << 8;
}
#endif

constexpr std::size_t NOWHERE = static_cast<std::size_t>(-1);

// Where a piece's reading stands: outside comments, inside "( ... )", or behind ';'.
enum class Comment : std::uint8_t { none, parentheses, to_line_end };

constexpr std::size_t G_MASK_WORDS = (LINE_PIECE_SIZE + 63) / 64;

// One piece as a single pass over it finds it. Letters inside comments, and everything at or
// behind the first NUL, are not the line's words.
struct LineScan {
    std::size_t length;                // of the piece, as piece_length gives it
    std::size_t text;                  // its words are read up to here, the first NUL
    std::size_t first[LETTER_COUNT];   // of each letter's first word, NOWHERE when none
    std::uint64_t g_at[G_MASK_WORDS];  // bit n: a G word's letter at n
    Comment comment;                   // at the end of the piece (or at its NUL); none behind an LF
};

LineScan finished(LineScan scan) {
    if (scan.text > scan.length) scan.text = scan.length;
    return scan;
}

// Cuts the piece at the start of text (available bytes, whole pieces only) and finds its words'
// letters on the way, sixteen bytes at a time, the comment state at its start carried through.
LineScan scan_line(const char* text, std::size_t available, bool may_hold_nul, Comment comment) {
    const std::size_t limit = available < LINE_PIECE_SIZE - 1 ? available : LINE_PIECE_SIZE - 1;
    LineScan scan{limit, NOWHERE, {NOWHERE, NOWHERE, NOWHERE, NOWHERE}, {}, comment};
    for (std::size_t block = 0; block < limit; block += SCAN_BLOCK) {
        unsigned mask = 0;
        if (available - block >= SCAN_BLOCK) {
            mask = stop_mask(text + block, may_hold_nul);
        } else {
            // Never read past the chunk: the last bytes go through a copy.
            char last[SCAN_BLOCK] = {};
            std::memcpy(last, text + block, available - block);
            mask = stop_mask(last, may_hold_nul);
        }
        if (limit - block < SCAN_BLOCK) mask &= (1u << (limit - block)) - 1;
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(mask));
            const char c = text[at];
            if (c == '\n') {
                scan.length = at + 1;
                scan.comment = Comment::none;
                return finished(scan);
            }
            if (scan.text != NOWHERE) continue;
            Comment& state = scan.comment;
            if (c == '\0') {
                scan.text = at;
            } else if (c == '(') {
                if (state == Comment::none) state = Comment::parentheses;
            } else if (c == ')') {
                if (state == Comment::parentheses) state = Comment::none;
            } else if (c == ';') {
                if (state == Comment::none) state = Comment::to_line_end;
            } else if (state == Comment::none) {
                const int letter = c == 'G' ? 0 : c - 'A' + 1;
                if (letter == 0) scan.g_at[at / 64] |= std::uint64_t{1} << (at % 64);
                if (scan.first[letter] == NOWHERE) scan.first[letter] = at;
            }
        }
    }
    return finished(scan);
}

// One piece's words, read on their own.
struct LineWords {
    std::uint32_t begin;   // of the piece in its chunk
    std::uint32_t length;  // of the whole piece; its words are read only up to its first NUL
    double mode;           // the last G90 or G91 of the line, NO_MODE when none
    bool has_word[AXIS_COUNT];
    Comment at_start;      // as the piece was read
    double angle[AXIS_COUNT];  // the words' values; after the in-order step, the line's absolute angles
};

// Whether a run follows the letter at letter, with comments read as blanks.
bool has_run(const char* letter, const char* end) {
    const char* c = letter + 1;
    return c < end && (is_letter_run_char(*c) || *c == '(' || *c == ';');
}

// Where "%lf" starts reading the run behind the letter at letter with comments read as blanks:
// past blanks and comments; end when a comment runs on to the end.
const char* number_start(const char* letter, const char* end) {
    const char* c = letter + 1;
    for (;;) {
        while (c < end && *c == ' ') ++c;
        if (c == end || *c == ';') return end;
        if (*c != '(') return c;
        c = find(c + 1, end, ')');
        if (c == nullptr) return end;
        ++c;
    }
}

// The number of the word whose letter is at letter; false when its run holds none. A plain
// decimal right behind the letter is the run's number, so only other runs need their end. The
// number itself ends at a comment as at a blank.
bool read_word(const char* letter, const char* end, double& value) {
    if (read_plain_decimal(letter + 1, end, value) != nullptr) return true;
    const char* start = number_start(letter, end);
    const char* after = letter_run_end(start - 1, end);
    return after > start && read_run_number(start, after, end, value);
}

// Every G of the line is looked at, so the last G90 or G91 wins; but only when the first G has
// a run behind it. Only the first occurrence of each axis letter counts, and a run without a
// number leaves the axis as it was.
void read_words(const char* text, const LineScan& scan, LineWords& words) {
    const char* const end = text + scan.text;
    words.mode = NO_MODE;
    if (scan.first[0] != NOWHERE && has_run(text + scan.first[0], end)) {
        for (std::size_t word = 0; word < G_MASK_WORDS; ++word) {
            for (std::uint64_t bits = scan.g_at[word]; bits != 0; bits &= bits - 1) {
                const char* g = text + word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                double value = 0;
                if (read_word(g, end, value) && (value == ABSOLUTE_MODE || value == INCREMENTAL_MODE)) words.mode = value;
            }
        }
    }
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const std::size_t first = scan.first[1 + n];
        words.has_word[n] = first != NOWHERE && read_word(text + first, end, words.angle[n]);
    }
}

// A chunk's pieces as its first step reads them, as though the chunk began a line.
struct ChunkWords {
    std::vector<LineWords> lines;
    bool may_hold_nul = false;
    Comment after = Comment::none;  // at the chunk's end, read so
};

// The conversion's running state: touched only by the in-order steps.
struct NcState {
    double mode = ABSOLUTE_MODE;
    double previous[AXIS_COUNT] = {0, 0, 0};  // the absolute angles after the line before
    Comment comment = Comment::none;          // at the end of the chunk before
};

// A line too long for its chunk goes on in the next one, and so may a comment in it. The next
// chunk's first pieces are then read again in that comment, up to the first piece that the first
// reading began in the same state, at the latest the first piece of a line.
void carry_comment(NcState& state, const ChunkBase& chunk, ChunkWords& words) {
    Comment comment = state.comment;
    std::size_t n = 0;
    for (; n < words.lines.size() && words.lines[n].at_start != comment; ++n) {
        LineWords& line = words.lines[n];
        const LineScan scan = scan_line(chunk.text + line.begin, chunk.size - line.begin, words.may_hold_nul, comment);
        read_words(chunk.text + line.begin, scan, line);
        comment = scan.comment;
    }
    state.comment = n == words.lines.size() ? comment : words.after;
}

// Takes up the comment the chunk before left open, then the positions: in absolute mode an axis
// without a word stays; in incremental mode a word is the step, added to the position before as
// the plain formulation does (0 + previous without a word).
void resolve_angles(NcState& state, const ChunkBase& chunk, ChunkWords& words) {
    carry_comment(state, chunk, words);
    for (LineWords& line : words.lines) {
        if (line.mode != NO_MODE) state.mode = line.mode;
        for (int n = 0; n < AXIS_COUNT; ++n) {
            double current = state.previous[n];
            if (state.mode == INCREMENTAL_MODE) current = (line.has_word[n] ? line.angle[n] : 0.0) + state.previous[n];
            else if (line.has_word[n]) current = line.angle[n];
            state.previous[n] = current;
            line.angle[n] = current;
        }
    }
}

char* write_annotation(char* to, const ToolAxis& axis) {
    const std::size_t start = std::strlen(ANNOTATION_START);
    std::memcpy(to, ANNOTATION_START, start);
    to = write_fixed8(to + start, axis.i);
    *to++ = ' ';
    *to++ = ' ';
    to = write_fixed8(to, axis.j);
    *to++ = ' ';
    *to++ = ' ';
    to = write_fixed8(to, axis.k);
    *to++ = ' ';
    *to++ = '\n';
    return to;
}

void read_chunk_words(const ChunkBase& chunk, ChunkWords& words) {
    words.lines.resize(static_cast<std::size_t>(chunk.pieces));
    words.may_hold_nul = std::memchr(chunk.text, '\0', chunk.size) != nullptr;
    Comment comment = Comment::none;
    std::size_t at = 0;
    for (LineWords& line : words.lines) {
        const LineScan scan = scan_line(chunk.text + at, chunk.size - at, words.may_hold_nul, comment);
        line.begin = static_cast<std::uint32_t>(at);
        line.length = static_cast<std::uint32_t>(scan.length);
        line.at_start = comment;
        read_words(chunk.text + at, scan, line);
        comment = scan.comment;
        at += scan.length;
    }
    words.after = comment;
}

void write_chunk_lines(int kinematic_type, int direction, ChunkBase& chunk, const std::vector<LineWords>& lines) {
    const bool may_hold_cr = std::memchr(chunk.text, '\r', chunk.size) != nullptr;
    AngleSet angles{};
    reserve_chunk_output(chunk, ANNOTATION_SIZE);
    for (const LineWords& line : lines) {
        for (int n = 0; n < AXIS_COUNT; ++n) angles.slot[n] = line.angle[n];
        ToolAxis axis{};
        convert_angles(kinematic_type, direction, angles, axis);
        char* to = output_room(chunk.out, line.length + ANNOTATION_SIZE);
        to = write_annotation(copy_blanking_line_ends(to, chunk.text + line.begin, line.length, may_hold_cr), axis);
        chunk.out.size = static_cast<std::size_t>(to - chunk.out.data.get());
    }
}

}  // namespace

namespace {

int convert_nc(const ConversionOptions& options, std::FILE* input, std::FILE* output) {
    const int kinematic_type = options.kinematic_type;
    const int direction = options.direction;
    NcState state;
    // Each chunk's pieces: their words, then (in order) their absolute angles.
    using NcChunk = Chunk<ChunkWords>;
    ChunkSteps<ChunkWords> steps;
    steps.first = [&](NcChunk& chunk) { read_chunk_words(chunk, chunk.state); };
    steps.in_order = [&](NcChunk& chunk) { resolve_angles(state, chunk, chunk.state); };
    steps.last = [&](NcChunk& chunk) { write_chunk_lines(kinematic_type, direction, chunk, chunk.state.lines); };
    const int count = run_chunks(input, output, options.jobs, steps);
    if (count < 0) return count;
    if (std::fflush(output) != 0 || std::ferror(output)) return CONVERT_WRITE_FAILED;
    return count;
}

}  // namespace

ConversionResult convert_nc_stream(const ConversionOptions& options, std::FILE* input, std::FILE* output) {
    return conversion_result(convert_nc(options, input, output));
}

ConversionResult convert_nc_program(const ConversionOptions& options, const std::filesystem::path& input_path,
                                    const std::filesystem::path& output_path) {
    return convert_between_paths(convert_nc_stream, options, input_path, output_path);
}

ConversionResult read_nc_lines(std::FILE* input, int jobs, const std::function<void(const NcLine&)>& visit) {
    NcState state;
    PieceLines lines;
    using NcChunk = Chunk<ChunkWords>;
    ChunkSteps<ChunkWords> steps;
    steps.first = [&](NcChunk& chunk) {
        keep_output_empty(chunk);
        read_chunk_words(chunk, chunk.state);
    };
    steps.in_order = [&](NcChunk& chunk) {
        ChunkWords& chunk_words = chunk.state;
        resolve_angles(state, chunk, chunk_words);
        const bool may_hold_nul = chunk_words.may_hold_nul;
        for (const LineWords& piece_words : chunk_words.lines) {
            const char* piece = chunk.text + piece_words.begin;
            NcLine line;
            line.line = lines.line();
            line.continues_line = lines.open;
            for (int n = 0; n < AXIS_COUNT; ++n) line.angles[n] = piece_words.angle[n];
            line.text = record_text(piece, text_length(piece, piece_words.length, may_hold_nul));
            visit(line);
            lines.count(piece, piece_words.length);
        }
    };
    return conversion_result(run_chunks(input, input, jobs, steps));
}
