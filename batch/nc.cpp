// NC program conversion: every line gets the tool vector of the rotary position it leaves the
// machine in, following G90 (absolute) and G91 (incremental) for the A, B and C words.
//
// The input goes in chunks of whole line pieces. A chunk reads its lines' words on its own, then
// in input order takes the mode and the angles the chunk before left and works out its lines'
// positions, and then solves and writes its lines on its own again.
#include <cstdint>
#include <cstring>
#include <vector>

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
constexpr char axis_letters[AXIS_COUNT] = {'A', 'B', 'C'};
constexpr const char* ANNOTATION_START = "                  $$  ";
constexpr std::size_t ANNOTATION_SIZE = 32 + AXIS_COUNT * FIXED8_SIZE;

// A run holds only digits, signs, points and blanks, so a plain decimal in it ends where "%lf"
// stops too; anything else (a leading '+', no digit at all, hundreds of digits) goes to
// read_finite_number.
bool read_run_number(const char* run, const char* end, double& value) {
    const char* c = run;
    while (c < end && *c == ' ') ++c;
    if (read_plain_decimal(c, end, value) != nullptr) return true;
    char text[LINE_PIECE_SIZE];  // a run is shorter than its piece
    const std::size_t length = static_cast<std::size_t>(end - run);
    std::memcpy(text, run, length);
    text[length] = '\0';
    return read_finite_number(text, value);
}

const char* find(const char* text, const char* end, char letter) {
    return static_cast<const char*>(std::memchr(text, letter, static_cast<std::size_t>(end - text)));
}

// One piece's words, read on their own.
struct LineWords {
    std::uint32_t begin;   // of the piece in its chunk
    std::uint32_t length;  // of the whole piece; its words are read only up to its first NUL
    double mode;           // the last G90 or G91 of the line, NO_MODE when none
    bool has_word[AXIS_COUNT];
    double angle[AXIS_COUNT];  // the words' values; after the in-order step, the line's absolute angles
};

// Where a letter next occurs in a chunk, looked up again only once a line has gone past it: a
// letter that few lines hold then costs no search on the others.
struct LetterCursor {
    char letter;
    const char* next;  // null: nowhere in the rest of the chunk
};

// The letter's first occurrence in the line [text, end); the lines are asked in order.
const char* first_in_line(LetterCursor& cursor, const char* text, const char* end, const char* chunk_end) {
    if (cursor.next != nullptr && cursor.next < text) cursor.next = find(text, chunk_end, cursor.letter);
    return cursor.next != nullptr && cursor.next < end ? cursor.next : nullptr;
}

// Cursors for G, then the axis letters.
struct LineLetters {
    LetterCursor g;
    LetterCursor axis[AXIS_COUNT];
};

// Every G of the line is looked at, so the last G90 or G91 wins; but only when the first G has
// a run behind it. Only the first occurrence of each axis letter counts, and a run without a
// number leaves the axis as it was.
void read_words(const char* text, const char* end, const char* chunk_end, LineLetters& letters, LineWords& words) {
    words.mode = NO_MODE;
    const char* g = first_in_line(letters.g, text, end, chunk_end);
    if (g != nullptr && letter_run_end(g, end) > g + 1) {
        for (; g != nullptr; g = find(g + 1, end, 'G')) {
            double value = 0;
            const char* after = letter_run_end(g, end);
            if (after > g + 1 && read_run_number(g + 1, after, value) && (value == ABSOLUTE_MODE || value == INCREMENTAL_MODE))
                words.mode = value;
        }
    }
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const char* letter = first_in_line(letters.axis[n], text, end, chunk_end);
        const char* after = letter != nullptr ? letter_run_end(letter, end) : nullptr;
        words.has_word[n] = after != nullptr && after > letter + 1 && read_run_number(letter + 1, after, words.angle[n]);
    }
}

// The conversion's running state: touched only by the in-order steps.
struct NcState {
    double mode = ABSOLUTE_MODE;
    double previous[AXIS_COUNT] = {0, 0, 0};  // the absolute angles after the line before
};

// In absolute mode an axis without a word stays; in incremental mode a word is the step, added
// to the position before as the plain formulation does (0 + previous without a word).
void resolve_angles(NcState& state, std::vector<LineWords>& lines) {
    for (LineWords& line : lines) {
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

void read_chunk_words(Chunk& chunk, std::vector<LineWords>& lines) {
    lines.resize(static_cast<std::size_t>(chunk.pieces));
    const bool may_hold_nul = std::memchr(chunk.text, '\0', chunk.size) != nullptr;
    const char* const chunk_end = chunk.text + chunk.size;
    LineLetters letters{{'G', find(chunk.text, chunk_end, 'G')}, {}};
    for (int n = 0; n < AXIS_COUNT; ++n) letters.axis[n] = {axis_letters[n], find(chunk.text, chunk_end, axis_letters[n])};
    std::size_t at = 0;
    for (LineWords& words : lines) {
        const std::size_t length = piece_length(chunk.text + at, chunk.size - at, true);
        words.begin = static_cast<std::uint32_t>(at);
        words.length = static_cast<std::uint32_t>(length);
        read_words(chunk.text + at, chunk.text + at + text_length(chunk.text + at, length, may_hold_nul), chunk_end, letters, words);
        at += length;
    }
}

void write_chunk_lines(int kinematic_type, int direction, Chunk& chunk, const std::vector<LineWords>& lines) {
    const bool may_hold_cr = std::memchr(chunk.text, '\r', chunk.size) != nullptr;
    AngleSet angles{};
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
    std::vector<std::vector<LineWords>> lines(MAX_CHUNKS_IN_FLIGHT);  // by chunk slot
    ChunkSteps steps;
    steps.first = [&](Chunk& chunk) { read_chunk_words(chunk, lines[chunk.slot]); };
    steps.in_order = [&](Chunk& chunk) { resolve_angles(state, lines[chunk.slot]); };
    steps.last = [&](Chunk& chunk) { write_chunk_lines(kinematic_type, direction, chunk, lines[chunk.slot]); };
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
    std::vector<std::vector<LineWords>> words(MAX_CHUNKS_IN_FLIGHT);  // by chunk slot
    ChunkSteps steps;
    steps.first = [&](Chunk& chunk) {
        keep_output_empty(chunk);
        read_chunk_words(chunk, words[chunk.slot]);
    };
    steps.in_order = [&](Chunk& chunk) {
        resolve_angles(state, words[chunk.slot]);
        const bool may_hold_nul = std::memchr(chunk.text, '\0', chunk.size) != nullptr;
        for (const LineWords& piece_words : words[chunk.slot]) {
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
