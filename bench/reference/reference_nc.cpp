// NC program conversion, one piece at a time: read as C text, copied whole.
#include <cstring>

#include "convert.h"
#include "convert_common.h"
#include "extract.h"
#include "reference_convert.h"
#include "reference_pieces.h"

namespace {

// Modes are doubles because G numbers are read as such and compared exactly: "91.0" is a mode,
// "91.1" is not.
constexpr double ABSOLUTE_MODE = 90;
constexpr double INCREMENTAL_MODE = 91;
constexpr char axis_letters[] = {'A', 'B', 'C'};
// The values ReferenceNcState::comment takes, so they must agree with the 0, 1 and 2 described
// there.
constexpr int NO_COMMENT = 0;
constexpr int IN_PARENTHESES = 1;
constexpr int TO_LINE_END = 2;

// The last G number that is 90 or 91 wins: "G90 G91" leaves 91. Others, such as G17, leave the
// mode as it was.
void read_positioning_mode(const char* piece, double& mode) {
    char run[LINE_PIECE_SIZE];
    if (extract_number_after_letter(piece, 'G', run, sizeof run) == 0) return;
    // Starts the extraction afresh at each G, since a single call yields one number for the piece.
    for (const char* g = piece; (g = std::strchr(g, 'G')) != nullptr; ++g) {
        double value = 0;
        if (extract_number_after_letter(g, 'G', run, sizeof run) > 0 && reference_read_finite(run, value) &&
            (value == ABSOLUTE_MODE || value == INCREMENTAL_MODE))
            mode = value;
    }
}

// A letter that is missing, or whose number is not finite, leaves its entry alone. The caller's
// preset therefore decides what a missing word means.
void read_axis_words(const char* piece, double* current) {
    char run[LINE_PIECE_SIZE];
    for (int n = 0; n < 3; ++n)
        if (extract_number_after_letter(piece, axis_letters[n], run, sizeof run) > 0)
            reference_read_finite(run, current[n]);
}

// Copies the C string piece into words with its comments blanked: from '(' to the next ')', from
// ';' to the line end; a comment the piece leaves open goes on into the next piece of its line.
void blank_comments(const char* piece, bool ends_line, int& comment, char* words) {
    std::size_t n = 0;
    for (; piece[n] != '\0'; ++n) {
        const char c = piece[n];
        // The state before the character counts as well, so that the closing parenthesis is
        // blanked too. "A7 (C1) C2 ; B9" keeps only A7 and C2. Parentheses do not nest, and behind
        // ';' they have no effect.
        const int before = comment;
        if (comment == NO_COMMENT && c == '(') comment = IN_PARENTHESES;
        else if (comment == NO_COMMENT && c == ';') comment = TO_LINE_END;
        else if (comment == IN_PARENTHESES && c == ')') comment = NO_COMMENT;
        words[n] = before != NO_COMMENT || comment != NO_COMMENT ? ' ' : c;
    }
    words[n] = '\0';
    // An unclosed parenthesis ends with its line and cannot swallow the lines after it.
    if (ends_line) comment = NO_COMMENT;
}

}  // namespace

// length must be at least 1, as the last byte is looked at to find the line end.
void reference_read_nc_angles(ReferenceNcState& state, const char* piece, std::size_t length) {
    char words[LINE_PIECE_SIZE];
    // Comments go first, so that neither a G nor an axis letter inside one is taken for a word.
    blank_comments(piece, piece[length - 1] == '\n', state.comment, words);
    // The mode is settled before the axis words, so G91 applies to its whole piece wherever it
    // stands in it.
    read_positioning_mode(words, state.mode);
    // In incremental mode a missing axis must mean no movement. In absolute mode the old angle
    // stays in current and is kept.
    if (state.mode == INCREMENTAL_MODE)
        for (double& a : state.current) a = 0;
    read_axis_words(words, state.current);
    for (int n = 0; n < 3; ++n) {
        // With A at 10, "G91 A10" goes from 0 to 10 and by adding the previous 10 to 20. A
        // following piece without A adds 20 to 0 and stays there.
        if (state.mode == INCREMENTAL_MODE) state.current[n] += state.previous[n];
        state.previous[n] = state.current[n];
    }
}

namespace {

// Used for every piece, with or without axis words, so each one closes its output line and no
// newline is owed at the end.
bool write_annotated(std::FILE* output, char* piece, std::size_t length, const ToolAxis& axis) {
    blank_line_ends(piece, length);
    return std::fwrite(piece, 1, length, output) == length &&
           std::fprintf(output, "                  $$  %.8lf  %.8lf  %.8lf \n", axis.i, axis.j, axis.k) >= 0;
}

int convert_nc(const ConversionOptions& options, std::FILE* input, std::FILE* output) {
    const int kinematic_type = options.kinematic_type;
    const int direction = options.direction;
    // One state for the whole program: mode, angles and an open comment carry over from piece to
    // piece.
    ReferenceNcState state;
    AngleSet angles{};
    int count = 0;
    char piece[LINE_PIECE_SIZE];
    for (std::size_t length; (length = read_piece(piece, sizeof piece, input)) > 0;) {
        reference_read_nc_angles(state, piece, length);
        // previous holds the absolute angles after the piece in both modes, so the increments are
        // already added up here.
        for (int n = 0; n < 3; ++n) angles.slot[n] = state.previous[n];
        ToolAxis axis{};
        convert_angles(kinematic_type, direction, angles, axis);
        if (!write_annotated(output, piece, length, axis)) return CONVERT_WRITE_FAILED;
        ++count;
    }
    // Checked before success is reported, because a read error ends the loop just as the end of
    // the input does.
    if (std::ferror(input)) return CONVERT_INPUT_FAILED;
    if (std::fflush(output) != 0 || std::ferror(output)) return CONVERT_WRITE_FAILED;
    return count;
}

}  // namespace

ConversionResult reference_convert_nc_stream(const ConversionOptions& options, std::FILE* input, std::FILE* output) {
    return conversion_result(convert_nc(options, input, output));
}

ConversionResult reference_convert_nc_program(const ConversionOptions& options, const std::filesystem::path& input_path,
                                              const std::filesystem::path& output_path) {
    return convert_between_paths(reference_convert_nc_stream, options, input_path, output_path);
}
