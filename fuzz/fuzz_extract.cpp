// The three field extractors and the number reading behind them. Every buffer is a heap block of
// exactly its size, so that one byte written or read past it is a sanitizer report.
#include <cstring>
#include <memory>
#include <string>

#include "extract.h"
#include "fuzz_support.h"

namespace {

bool is_run_char(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ' '; }

// out as the extractor left it: terminated inside its size, a prefix of the run behind found.
void check_out(const char* out, std::size_t out_size, const char* run, int length) {
    const void* end = std::memchr(out, '\0', out_size);
    fuzz::check(end != nullptr, "out is not terminated inside its size");
    std::size_t kept = static_cast<const char*>(end) - out;
    fuzz::check(kept == std::min<std::size_t>(static_cast<std::size_t>(length), out_size - 1), "out holds the wrong part of the run");
    fuzz::check(std::memcmp(out, run, kept) == 0, "out is not the run");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // Byte 0: the pattern's length; byte 1: the size of out; then the pattern, then the line.
    std::size_t pattern_length = std::min<std::size_t>(data[0] % 8, size - 2);
    const std::size_t out_size = data[1] % 24;
    std::string pattern(reinterpret_cast<const char*>(data + 2), pattern_length);
    pattern = pattern.c_str();
    const std::size_t line_size = size - 2 - pattern_length;
    // The line as a heap block of exactly its text and terminator.
    std::unique_ptr<char[]> line(new char[line_size + 1]);
    std::memcpy(line.get(), data + 2 + pattern_length, line_size);
    line[line_size] = '\0';
    const std::size_t text_length = std::strlen(line.get());
    std::unique_ptr<char[]> out(new char[out_size > 0 ? out_size : 1]);
    std::memset(out.get(), 'x', out_size > 0 ? out_size : 1);

    int after = extract_number_after(line.get(), pattern.c_str(), out_size > 0 ? out.get() : nullptr, out_size);
    const char* found = std::strstr(line.get(), pattern.c_str());
    fuzz::check(after >= 0 && static_cast<std::size_t>(after) <= text_length, "run longer than the line");
    if (found != nullptr && out_size > 0) check_out(out.get(), out_size, found + pattern.size(), after);
    if (found == nullptr) fuzz::check(after == 0, "a run without the pattern");

    std::unique_ptr<char[]> blanked(new char[line_size + 1]);
    std::memcpy(blanked.get(), line.get(), line_size + 1);
    int blank_length = extract_and_blank(blanked.get(), pattern.c_str());
    fuzz::check(blank_length == after, "extract_and_blank reads another run");
    fuzz::check(std::strlen(blanked.get()) == text_length, "extract_and_blank changed the line's length");
    for (std::size_t n = 0; n < text_length; ++n) {
        std::size_t from = found != nullptr ? static_cast<std::size_t>(found - line.get()) : 0;
        bool inside = blank_length > 0 && n >= from && n < from + pattern.size() + static_cast<std::size_t>(blank_length);
        fuzz::check(inside ? blanked[n] == ' ' : blanked[n] == line[n], "extract_and_blank changed the wrong characters");
    }

    // The terminator as the letter must find nothing.
    const char letter = (data[0] & 0x80) != 0 ? '\0' : pattern.empty() ? 'A' : pattern[0];
    std::memset(out.get(), 'x', out_size > 0 ? out_size : 1);
    int letter_length = extract_number_after_letter(line.get(), letter, out_size > 0 ? out.get() : nullptr, out_size);
    fuzz::check(letter_length >= 0 && static_cast<std::size_t>(letter_length) <= text_length, "letter run longer than the line");
    const char* at = std::strchr(line.get(), letter);
    if (letter_length > 0 && out_size > 0) check_out(out.get(), out_size, at + 1, letter_length);
    if (letter == '\0') fuzz::check(letter_length == 0, "a run behind the terminator");
    if (letter_length > 0)
        for (int n = 0; n < letter_length; ++n) fuzz::check(is_run_char(at[1 + n]), "letter run holds a foreign character");

    double value = 12.5;
    if (read_finite_number(line.get(), value)) fuzz::check(value - value == 0, "read_finite_number gave a number that is not finite");
    else fuzz::check(value == 12.5, "read_finite_number failed but changed the value");
    return 0;
}
