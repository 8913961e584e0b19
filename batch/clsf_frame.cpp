/*
 * Turns a count of seconds since 1 January 1970 into a UTC date, formats such a date as text, and
 * writes the comment lines that frame a converted body. Both writers chain their calls with &&, so
 * the first failed write skips the rest and gives false.
 */
#include "clsf_frame.h"

#include <climits>

#include "convert.h"

namespace {

constexpr const char* SEPARATOR = "$$ =====================================================================\n";

constexpr long long SECONDS_PER_DAY = 86400;
constexpr long long DAYS_PER_ERA = 146097;                  // 400 Gregorian years
constexpr long long DAYS_FROM_MARCH_0000_TO_1970 = 719468;  // eras counted from 1 March of year 0

}  // namespace

// Days are counted in eras of 400 years from 1 March of year 0, so that a leap day ends its year.
bool utc_calendar(long long t, std::tm& tm) {
    long long days = t / SECONDS_PER_DAY;
    long long seconds = t % SECONDS_PER_DAY;
    // Division truncates towards zero, so t = -1 gives day 0 and second -1; the step makes that
    // day -1, second 86399.
    if (seconds < 0) {
        seconds += SECONDS_PER_DAY;
        --days;
    }
    const long long z = days + DAYS_FROM_MARCH_0000_TO_1970;
    // Rounds down for negative z too: z = -1 gives era -1 and day_of_era 146096.
    const long long era = (z >= 0 ? z : z - (DAYS_PER_ERA - 1)) / DAYS_PER_ERA;
    const long long day_of_era = z - era * DAYS_PER_ERA;
    // Takes the leap days out before dividing by 365. On the era's last day, 146096 - 100 + 4 - 1
    // = 145999 gives year 399; without the last term it would be 400.
    const long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // Months from March on follow a pattern of 153 days in five months. Day 31 gives 157 / 153 =
    // 1, April, and the day of month below becomes 31 - 31 + 1 = 1.
    const long long month_from_march = (5 * day_of_year + 2) / 153;
    const long long month = month_from_march < 10 ? month_from_march + 3 : month_from_march - 9;  // 1 to 12
    const long long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    // Checked before tm is touched, so a false return leaves the caller's value as it was.
    if (year - 1900 > INT_MAX || year - 1900 < INT_MIN) return false;
    tm = std::tm{};
    tm.tm_year = static_cast<int>(year - 1900);
    tm.tm_mon = static_cast<int>(month - 1);
    tm.tm_mday = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
    tm.tm_hour = static_cast<int>(seconds / 3600);
    tm.tm_min = static_cast<int>(seconds / 60 % 60);
    tm.tm_sec = static_cast<int>(seconds % 60);
    // The added 7 keeps days before 1970 in range: days = -5 gives -1, then 6, a Saturday.
    tm.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1 January 1970 was a Thursday
    return true;
}

// Formatted here so that the year can never overflow a buffer.
std::string ctime_text(const std::tm& tm) {
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (tm.tm_wday < 0 || tm.tm_wday > 6 || tm.tm_mon < 0 || tm.tm_mon > 11) return "";
    char text[64];  // a 64-bit year and the fixed fields need less than half of it
    // 1900LL makes the sum 64 bits wide, since a tm_year near INT_MAX would overflow an int.
    std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %lld", days[tm.tm_wday], months[tm.tm_mon],
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 1900LL + tm.tm_year);
    return text;
}

bool write_clsf_header(std::FILE* output, const ConversionOptions& options) {
    return std::fputs("$$ Current date : ", output) >= 0 && std::fputs(options.date_text.c_str(), output) >= 0 &&
           std::fputc('\n', output) != EOF &&
           std::fprintf(output, "$$ Machine %d / Methods %d \n", options.kinematic_type, options.direction) >= 0 &&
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

