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

namespace {

constexpr double ABSOLUTE_MODE = 90;
constexpr double INCREMENTAL_MODE = 91;
constexpr double NO_MODE = 0;
constexpr int AXIS_COUNT = 3;
constexpr char axis_letters[AXIS_COUNT] = {'A', 'B', 'C'};
constexpr const char* ANNOTATION_START = "                  $$  ";
constexpr std::size_t ANNOTATION_SIZE = 32 + AXIS_COUNT * FIXED8_SIZE;

// A run holds only digits, signs, points and blanks, so a plain decimal in it ends where sscanf
// stops too; anything else (a leading '+', no digit at all, hundreds of digits) goes to sscanf.
bool read_run_number(const char* run, int length, double& value) {
    const char* c = run;
    while (*c == ' ') ++c;
    return read_plain_decimal(c, run + length, value) != nullptr || read_finite_number(run, value);
}

// The run behind the first occurrence of letter in line, and its length (0: none).
int letter_run(const char* line, char letter, char (&run)[LINE_PIECE_SIZE]) {
    const int length = extract_number_after_letter(line, letter, run, sizeof run);
    return length < static_cast<int>(sizeof run) ? length : static_cast<int>(sizeof run) - 1;
}

// One piece's words, read on their own.
struct LineWords {
    std::uint32_t begin;   // of the piece in its chunk
    std::uint32_t length;  // of its text, up to its first NUL
    double mode;           // the last G90 or G91 of the line, NO_MODE when none
    bool has_word[AXIS_COUNT];
    double angle[AXIS_COUNT];  // the words' values; after the turn, the line's absolute angles
};

// Every G of the line is looked at, so the last G90 or G91 wins; but only when the first G has
// a run behind it. Only the first occurrence of each axis letter counts.
void read_words(const char* line, LineWords& words) {
    char run[LINE_PIECE_SIZE];
    words.mode = NO_MODE;
    if (letter_run(line, 'G', run) > 0) {
        for (const char* g = line; (g = std::strchr(g, 'G')) != nullptr; ++g) {
            double value = 0;
            const int length = letter_run(g, 'G', run);
            if (length > 0 && read_run_number(run, length, value) && (value == ABSOLUTE_MODE || value == INCREMENTAL_MODE))
                words.mode = value;
        }
    }
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const int length = letter_run(line, axis_letters[n], run);
        words.has_word[n] = length > 0 && read_run_number(run, length, words.angle[n]);
    }
}

// The conversion's running state: touched only in turn.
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

void convert_chunk(int kinematic_type, int direction, Chunk& chunk, Turnstile& turnstile, NcState& state) {
    std::vector<LineWords> lines(static_cast<std::size_t>(chunk.pieces));
    std::size_t at = 0;
    for (LineWords& words : lines) {
        const std::size_t length = piece_length(chunk.text + at, chunk.size - at, true);
        words.begin = static_cast<std::uint32_t>(at);
        words.length = static_cast<std::uint32_t>(text_length(chunk.text + at, length));
        char line[LINE_PIECE_SIZE];
        std::memcpy(line, chunk.text + at, words.length);
        line[words.length] = '\0';
        read_words(line, words);
        at += length;
    }

    run_in_turn(turnstile, chunk.index, [&] { resolve_angles(state, lines); });

    AngleSet angles{};
    for (const LineWords& line : lines) {
        for (int n = 0; n < AXIS_COUNT; ++n) angles.slot[n] = line.angle[n];
        ToolAxis axis{};
        convert_angles(kinematic_type, direction, angles, axis);
        char* to = output_room(chunk.out, line.length + ANNOTATION_SIZE);
        to = write_annotation(copy_blanking_line_ends(to, chunk.text + line.begin, line.length), axis);
        chunk.out.size = static_cast<std::size_t>(to - chunk.out.data.get());
    }
}

}  // namespace

int convert_nc_stream_jobs(int kinematic_type, int direction, std::FILE* input, std::FILE* output, int jobs) {
    NcState state;
    Turnstile turnstile;
    int count = run_chunks(input, output, resolve_jobs(jobs), [&](Chunk& chunk) {
        convert_chunk(kinematic_type, direction, chunk, turnstile, state);
    });
    if (count < 0) return count;
    if (std::fflush(output) != 0 || std::ferror(output)) return CONVERT_WRITE_FAILED;
    return count;
}

int convert_nc_stream(int kinematic_type, int direction, std::FILE* input, std::FILE* output) {
    return convert_nc_stream_jobs(kinematic_type, direction, input, output, 0);
}

int convert_nc_program_jobs(int kinematic_type, int direction, const char* input_path, const char* output_path, int jobs) {
    return convert_between_paths(convert_nc_stream_jobs, kinematic_type, direction, input_path, output_path, jobs);
}

int convert_nc_program(int kinematic_type, int direction, const char* input_path, const char* output_path) {
    return convert_nc_program_jobs(kinematic_type, direction, input_path, output_path, 0);
}
