// CLSF conversion, one piece at a time: read as C text, copied whole.
#include <cmath>
#include <cstring>

#include "clsf_frame.h"
#include "convert.h"
#include "convert_common.h"
#include "fast_numbers.h"
#include "reference_convert.h"
#include "reference_pieces.h"

namespace {

// Compared with case and slash at the very start of the piece, so "goto/" and " GOTO/" are not
// motion records.
constexpr const char* record_words[] = {"GOTO/", "FROM/", "GOHOME/"};

const char* motion_record_rest(const char* piece) {
    for (const char* word : record_words) {
        std::size_t n = std::strlen(word);
        if (std::strncmp(piece, word, n) == 0) return piece + n;
    }
    return nullptr;
}

}  // namespace

// Returns true only for a motion word followed by six finite numbers. After false, v may already
// hold some of the values, so callers must not use it.
bool reference_read_motion_record(const char* piece, double* v) {
    const char* rest = motion_record_rest(piece);
    if (rest == nullptr) return false;
    // Works on a copy, because the piece itself is written to the output later and must keep its
    // separators.
    char fields[LINE_PIECE_SIZE];
    std::snprintf(fields, sizeof fields, "%s", rest);
    // As blanks, separators are skipped before a number however many there are, so "1,,2" reads
    // like "1 2".
    for (char* c = fields; *c != '\0'; ++c)
        if (*c == ',' || *c == '/') *c = ' ';
    if (!reference_read_numbers(fields, v, 6)) return false;
    // The number reader accepts spellings such as "inf" and "nan"; one of them makes the whole
    // record no motion.
    for (int n = 0; n < 6; ++n)
        if (!std::isfinite(v[n])) return false;
    return true;
}

namespace {

bool read_tool_axis(const char* piece, ToolAxis& axis) {
    double v[6];
    if (!reference_read_motion_record(piece, v)) return false;
    axis = ToolAxis{v[3], v[4], v[5]};
    return true;
}

// The annotation brings its own newline, so a converted piece ends its output line even if it was
// cut in mid-line.
bool write_annotated(std::FILE* output, char* piece, std::size_t length, const AngleSet& angles) {
    const double* a = angles.slot;
    blank_line_ends(piece, length);
    return std::fwrite(piece, 1, length, output) == length &&
           std::fprintf(output, " $$  %.8lf  %.8lf  %.8lf  |  %.8lf  %.8lf  %.8lf\n", a[0], a[1], a[2], a[3], a[4], a[5]) >= 0;
}

// Returns the number of pieces, or one of the CONVERT_ failure codes in the same int. A line
// longer than a piece counts once for each of its pieces.
int convert_clsf(const ConversionOptions& options, std::FILE* input, std::FILE* output) {
    const int kinematic_type = options.kinematic_type;
    const int direction = options.direction;
    double minima[CLSF_COLUMN_COUNT];
    double maxima[CLSF_COLUMN_COUNT];
    for (int c = 0; c < CLSF_COLUMN_COUNT; ++c) {
        minima[c] = CLSF_MIN_START;
        maxima[c] = CLSF_MAX_START;
    }
    // Lives across pieces: a piece without motion counts the last angles again in the extremes,
    // and before the first motion the zeros set here take part.
    AngleSet angles{};
    int count = 0;
    bool line_open = false;
    if (!write_clsf_header(output, options)) return CONVERT_WRITE_FAILED;
    char piece[LINE_PIECE_SIZE];
    for (std::size_t length; (length = read_piece(piece, sizeof piece, input)) > 0;) {
        ToolAxis axis{};
        bool converted = read_tool_axis(piece, axis);
        if (converted) convert_angles(kinematic_type, direction, angles, axis);
        for (int c = 0; c < CLSF_COLUMN_COUNT; ++c) {
            if (angles.slot[c] <= minima[c]) minima[c] = angles.slot[c];
            if (angles.slot[c] >= maxima[c]) maxima[c] = angles.slot[c];
        }
        // Written by length and not as a C string, so bytes behind a NUL are copied as well.
        bool written = converted ? write_annotated(output, piece, length, angles) : std::fwrite(piece, 1, length, output) == length;
        if (!written) return CONVERT_WRITE_FAILED;
        // Remembers whether the last piece left its line unfinished; the newline after the loop
        // then keeps the trailer from joining it.
        line_open = !converted && piece[length - 1] != '\n';
        ++count;
    }
    // read_piece returns 0 both at the end and on an error, and this tells the two apart.
    if (std::ferror(input)) return CONVERT_INPUT_FAILED;
    if (line_open && std::fputc('\n', output) == EOF) return CONVERT_WRITE_FAILED;
    // Flushing makes a write error still hidden in the buffer show up before success is reported.
    if (!write_clsf_trailer(output, minima, maxima) || std::fflush(output) != 0 || std::ferror(output))
        return CONVERT_WRITE_FAILED;
    return count;
}

}  // namespace

ConversionResult reference_convert_clsf_stream(const ConversionOptions& options, std::FILE* input, std::FILE* output) {
    return conversion_result(convert_clsf(options, input, output));
}

ConversionResult reference_convert_clsf_file(const ConversionOptions& options, const std::filesystem::path& input_path,
                                             const std::filesystem::path& output_path) {
    return convert_between_paths(reference_convert_clsf_stream, options, input_path, output_path);
}
