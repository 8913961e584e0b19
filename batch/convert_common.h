// What the two converters share: the line pieces, the solver choice, the output buffer and the
// file handling of the path forms. Internal to batch/.
#ifndef QIV_CONVERT_COMMON_H
#define QIV_CONVERT_COMMON_H

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "convert.h"
#include "kinematics.h"

// What the readers and writers inside batch/ return besides a count of lines read.
inline constexpr int CONVERT_INPUT_FAILED = -1;   // the input cannot be read
inline constexpr int CONVERT_WRITE_FAILED = -3;   // writing or closing the output failed

// A count or one of the codes above as the converters hand it out.
ConversionResult conversion_result(int count_or_code);

// A line arrives in pieces of at most 127 characters; each piece is handled as a line of its own.
#ifndef QIV_LINE_PIECE_SIZE
#define QIV_LINE_PIECE_SIZE 128
#endif
inline constexpr std::size_t LINE_PIECE_SIZE = QIV_LINE_PIECE_SIZE;

// Inputs are read in binary mode, so that a Ctrl-Z (byte 1A) is a byte like any other and not the
// end of the file, as Windows' text mode takes it. The readers then drop each CR that stands right
// before an LF where that text mode would (Windows), so that the pieces are those of a text-mode
// read; elsewhere every CR reaches the converters as it does in text mode there.
#ifndef QIV_TEXT_MODE_DROPS_CR
#ifdef _WIN32
#define QIV_TEXT_MODE_DROPS_CR 1
#else
#define QIV_TEXT_MODE_DROPS_CR 0
#endif
#endif
inline constexpr bool TEXT_MODE_DROPS_CR = QIV_TEXT_MODE_DROPS_CR;

// Drops each CR of text[0, length) that an LF follows and returns the length left; a CR in the
// last place stays (the caller decides whether an LF may still follow it).
std::size_t drop_cr_before_lf(char* text, std::size_t length);

// The length of the piece at the start of text, as fgets(piece, LINE_PIECE_SIZE, input) would
// return it: through the next '\n', or LINE_PIECE_SIZE - 1 characters without one. 0 when text
// may not yet hold the whole piece (or is empty); at_end says that nothing more will follow.
inline std::size_t piece_length(const char* text, std::size_t available, bool at_end) {
    constexpr std::size_t longest = LINE_PIECE_SIZE - 1;
    const std::size_t scanned = available < longest ? available : longest;
    const void* line_end = std::memchr(text, '\n', scanned);
    if (line_end != nullptr) return static_cast<std::size_t>(static_cast<const char*>(line_end) - text) + 1;
    if (scanned == longest) return longest;
    return at_end ? available : 0;
}

// The part of a piece that its numbers and words are read from, as C-string code would see it:
// everything before its first NUL. The copy keeps the whole piece. may_hold_nul false (no NUL
// anywhere around the piece) spares the search.
inline std::size_t text_length(const char* piece, std::size_t length, bool may_hold_nul) {
    const void* nul = may_hold_nul ? std::memchr(piece, '\0', length) : nullptr;
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - piece) : length;
}

// Visits the pieces of a whole chunk of text[0, size) in order: visit(piece, length, text) with the
// piece's bytes, its line end included, and the length of its part before any NUL.
template <typename Visit>
inline void for_each_piece(const char* text, std::size_t size, Visit&& visit) {
    const bool may_hold_nul = std::memchr(text, '\0', size) != nullptr;
    for (std::size_t at = 0; at < size;) {
        const char* piece = text + at;
        const std::size_t length = piece_length(piece, size - at, true);
        at += length;
        visit(piece, length, text_length(piece, length, may_hold_nul));
    }
}

// Turns every LF and CR of piece[0, length) into a blank, NULs or not, so that the annotation
// follows on the same line.
void blank_line_ends(char* piece, std::size_t length);

// Copies a whole piece, NULs included, with every LF and CR turned into a blank; returns the end
// of the copy. may_hold_cr false (no CR anywhere around the piece) spares the search.
char* copy_blanking_line_ends(char* to, const char* text, std::size_t length, bool may_hold_cr);

// solve_kinematics for a model number, spherical_transform for a negative one. To angles, a
// caller that reads only the first solutions says how many (solve_kinematics_first).
void convert_angles(int kinematic_type, int direction, AngleSet& angles, ToolAxis& axis, int solutions = SOLUTION_COUNT);

// Output text collected before it is written in one piece: callers ask for room for the
// longest thing they may write, write into it and move size on.
struct OutputBuffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::size_t capacity = 0;
};

// At least room bytes free behind size; returns where they start.
char* output_room(OutputBuffer& out, std::size_t room);

using stream_converter = ConversionResult (*)(const ConversionOptions& options, std::FILE* input, std::FILE* output);

// Opens both files, runs the stream form and closes them.
ConversionResult convert_between_paths(stream_converter convert, const ConversionOptions& options,
                                       const std::filesystem::path& input_path, const std::filesystem::path& output_path);

#endif
