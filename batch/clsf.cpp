// CLSF conversion: every motion record gets the first two solutions of the machine's model,
// and a trailer gives the smallest and largest value of each of the six printed columns.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "convert.h"
#include "convert_common.h"

namespace {

constexpr const char* record_words[] = {"GOTO/", "FROM/", "GOHOME/"};
constexpr int COLUMN_COUNT = 6;  // A1 B1 C1 | A2 B2 C2
constexpr double MIN_START = 999999.999;
constexpr double MAX_START = -999999.999;
constexpr std::size_t DATE_SIZE = 64;

constexpr const char* SEPARATOR = "$$ =====================================================================\n";

// The record's rest behind its word, or null when the piece is no motion record.
const char* motion_record_rest(const char* piece) {
    for (const char* word : record_words) {
        std::size_t n = std::strlen(word);
        if (std::strncmp(piece, word, n) == 0) return piece + n;
    }
    return nullptr;
}

// x y z i j k behind the record word, commas and slashes read as blanks. A record with fewer
// numbers, or with one that is not finite, is no motion record to convert.
bool read_tool_axis(const char* piece, ToolAxis& axis) {
    const char* rest = motion_record_rest(piece);
    if (rest == nullptr) return false;
    char fields[LINE_PIECE_SIZE];
    std::snprintf(fields, sizeof fields, "%s", rest);
    for (char* c = fields; *c != '\0'; ++c)
        if (*c == ',' || *c == '/') *c = ' ';
    double v[6];
    if (std::sscanf(fields, "%lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) return false;
    for (double x : v)
        if (!std::isfinite(x)) return false;
    axis = ToolAxis{v[3], v[4], v[5]};
    return true;
}

// ctime's text (C's asctime layout), formatted here so that the year can never overflow it.
bool format_date(std::time_t t, bool utc, char* out, std::size_t size) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::tm* tm = utc ? std::gmtime(&t) : std::localtime(&t);
    if (tm == nullptr || tm->tm_wday < 0 || tm->tm_wday > 6 || tm->tm_mon < 0 || tm->tm_mon > 11) return false;
    std::snprintf(out, size, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld\n", days[tm->tm_wday], months[tm->tm_mon],
                  tm->tm_mday, tm->tm_hour, tm->tm_min, tm->tm_sec, 1900LL + tm->tm_year);
    return true;
}

// SOURCE_DATE_EPOCH, when it holds an integer, replaces the current time, and is shown in UTC so
// that a conversion reproduces byte for byte on every machine. Otherwise local time, as ctime.
void conversion_date(char* out, std::size_t size) {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch != nullptr && *epoch != '\0') {
        char* end = nullptr;
        errno = 0;
        long long seconds = std::strtoll(epoch, &end, 10);
        std::time_t t = static_cast<std::time_t>(seconds);
        if (errno == 0 && *end == '\0' && static_cast<long long>(t) == seconds && format_date(t, true, out, size))
            return;
    }
    if (!format_date(std::time(nullptr), false, out, size)) std::snprintf(out, size, "\n");
}

bool write_header(std::FILE* output, int kinematic_type, int direction) {
    char date[DATE_SIZE];
    conversion_date(date, sizeof date);
    return std::fprintf(output, "$$ Current date : %s", date) >= 0 &&
           std::fprintf(output, "$$ Machine %d / Methods %d \n", kinematic_type, direction) >= 0 &&
           std::fputs(SEPARATOR, output) >= 0 &&
           std::fputs("$$ FORMAT = $$       A1         B1         C1      |       A2         B2         C2 \n", output) >= 0 &&
           std::fputs(SEPARATOR, output) >= 0;
}

bool write_trailer(std::FILE* output, const double* lo, const double* hi) {
    return std::fputs(SEPARATOR, output) >= 0 &&
           std::fprintf(output, "$$ MIN = %.8lf %.8lf %.8lf  | %.8lf %.8lf %.8lf\n", lo[0], lo[1], lo[2], lo[3], lo[4], lo[5]) >= 0 &&
           std::fprintf(output, "$$ MAX = %.8lf %.8lf %.8lf  | %.8lf %.8lf %.8lf\n", hi[0], hi[1], hi[2], hi[3], hi[4], hi[5]) >= 0 &&
           std::fputs(SEPARATOR, output) >= 0;
}

// The annotation is printed straight into the file: no buffer to outgrow, however large an angle.
bool write_annotated(std::FILE* output, char* piece, const AngleSet& angles) {
    const double* a = angles.slot;
    blank_line_ends(piece);
    return std::fputs(piece, output) >= 0 &&
           std::fprintf(output, " $$  %.8lf  %.8lf  %.8lf  |  %.8lf  %.8lf  %.8lf\n", a[0], a[1], a[2], a[3], a[4], a[5]) >= 0;
}

}  // namespace

int convert_clsf_stream(int kinematic_type, int direction, std::FILE* input, std::FILE* output) {
    double minima[COLUMN_COUNT];
    double maxima[COLUMN_COUNT];
    for (int c = 0; c < COLUMN_COUNT; ++c) {
        minima[c] = MIN_START;
        maxima[c] = MAX_START;
    }
    // Never cleared between lines: a line that is not converted tracks the latest record's angles.
    AngleSet angles{};
    int count = 0;
    // A last line copied without its line end would otherwise take the trailer's first line in.
    bool line_open = false;
    if (!write_header(output, kinematic_type, direction)) return CONVERT_WRITE_FAILED;
    char piece[LINE_PIECE_SIZE];
    while (std::fgets(piece, sizeof piece, input) != nullptr) {
        ToolAxis axis{};
        bool converted = read_tool_axis(piece, axis);
        if (converted) convert_angles(kinematic_type, direction, angles, axis);
        for (int c = 0; c < COLUMN_COUNT; ++c) {
            if (angles.slot[c] <= minima[c]) minima[c] = angles.slot[c];
            if (angles.slot[c] >= maxima[c]) maxima[c] = angles.slot[c];
        }
        bool written = converted ? write_annotated(output, piece, angles) : std::fputs(piece, output) >= 0;
        if (!written) return CONVERT_WRITE_FAILED;
        line_open = !converted && piece[std::strlen(piece) - 1] != '\n';
        ++count;
    }
    if (std::ferror(input)) return CONVERT_INPUT_FAILED;
    if (line_open && std::fputc('\n', output) == EOF) return CONVERT_WRITE_FAILED;
    if (!write_trailer(output, minima, maxima) || std::fflush(output) != 0 || std::ferror(output))
        return CONVERT_WRITE_FAILED;
    return count;
}

int convert_clsf_file(int kinematic_type, int direction, const char* input_path, const char* output_path) {
    return convert_between_paths(convert_clsf_stream, kinematic_type, direction, input_path, output_path);
}
