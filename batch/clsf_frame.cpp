#include "clsf_frame.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

constexpr const char* SEPARATOR = "$$ =====================================================================\n";
constexpr std::size_t DATE_SIZE = 64;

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

}  // namespace

bool write_clsf_header(std::FILE* output, int kinematic_type, int direction) {
    char date[DATE_SIZE];
    conversion_date(date, sizeof date);
    return std::fprintf(output, "$$ Current date : %s", date) >= 0 &&
           std::fprintf(output, "$$ Machine %d / Methods %d \n", kinematic_type, direction) >= 0 &&
           std::fputs(SEPARATOR, output) >= 0 &&
           std::fputs("$$ FORMAT = $$       A1         B1         C1      |       A2         B2         C2 \n", output) >= 0 &&
           std::fputs(SEPARATOR, output) >= 0;
}

bool write_clsf_trailer(std::FILE* output, const double* lo, const double* hi) {
    return std::fputs(SEPARATOR, output) >= 0 &&
           std::fprintf(output, "$$ MIN = %.8lf %.8lf %.8lf  | %.8lf %.8lf %.8lf\n", lo[0], lo[1], lo[2], lo[3], lo[4], lo[5]) >= 0 &&
           std::fprintf(output, "$$ MAX = %.8lf %.8lf %.8lf  | %.8lf %.8lf %.8lf\n", hi[0], hi[1], hi[2], hi[3], hi[4], hi[5]) >= 0 &&
           std::fputs(SEPARATOR, output) >= 0;
}

