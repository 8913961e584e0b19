/*
 * Finds the text that follows a pattern or a letter in a line, copies it into the caller's buffer
 * and returns its length, or 0 when nothing is found. extract_and_blank also wipes what it found,
 * and read_finite_number turns text into a value.
 */
#include "extract.h"

#include <cmath>
#include <cstring>

#include "fast_numbers.h"

namespace {

// Byte tests of our own: isdigit() on a Windows-1251 letter (a negative char) is undefined,
// and no upper-half byte may ever count as a digit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign_or_point(char c) { return c == '+' || c == '-' || c == '.'; }

std::size_t copy_run(const char* run, std::size_t length, char* out, std::size_t out_size) {
    // With size 0 nothing is written, so out may be null, as extract_and_blank passes it.
    if (out_size == 0) return length;
    std::size_t kept = length < out_size - 1 ? length : out_size - 1;
    std::memcpy(out, run, kept);
    out[kept] = '\0';
    // The uncut length: "12345" with out_size 4 stores "123" and returns 5, which tells the caller
    // of the cut.
    return length;
}

// Blanks belong to the run only before its first digit.
std::size_t run_after_pattern(const char* run) {
    std::size_t n = 0;
    bool digit_seen = false;
    for (;; ++n) {
        // The terminating NUL ends the run at the latest. " -1 2" gives 3, since the blank after
        // the 1 stops it.
        char c = run[n];
        if (is_digit(c)) digit_seen = true;
        else if (is_sign_or_point(c)) continue;
        else if (c == ' ' && !digit_seen) continue;
        else break;
    }
    return n;
}

}  // namespace

int extract_number_after(const char* line, const char* pattern, char* out, std::size_t out_size) {
    if (line == nullptr || pattern == nullptr) return 0;
    const char* found = std::strstr(line, pattern);
    if (found == nullptr) return 0;
    const char* run = found + std::strlen(pattern);
    return static_cast<int>(copy_run(run, run_after_pattern(run), out, out_size));
}

int extract_and_blank(char* line, const char* pattern) {
    int length = extract_number_after(line, pattern, nullptr, 0);
    if (length == 0) return 0;
    char* found = std::strstr(line, pattern);
    // Overwrites without shortening, so the rest of the line keeps its position.
    std::memset(found, ' ', std::strlen(pattern) + static_cast<std::size_t>(length));
    return length;
}

int extract_number_after_letter(const char* line, char letter, char* out, std::size_t out_size) {
    if (line == nullptr) return 0;
    const char* found = std::strchr(line, letter);
    // strchr finds the terminator when asked for '\0', so that letter is ruled out separately.
    if (found == nullptr || letter == '\0') return 0;
    const std::size_t length = static_cast<std::size_t>(letter_run_end(found, found + std::strlen(found)) - (found + 1));
    if (length == 0) return 0;
    return static_cast<int>(copy_run(found + 1, length, out, out_size));
}

bool read_finite_number(const char* text, double& value) {
    double read = 0;
    if (text == nullptr || scan_number(text, read) == nullptr || !std::isfinite(read)) return false;
    // Set only on success; a failed read leaves the caller's value alone.
    value = read;
    return true;
}
