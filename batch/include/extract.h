// Scanners that pull the text of a number out of a free-form line. None converts the text;
// read_finite_number does that for every caller, as sscanf("%lf") reads it.
#ifndef QIV_EXTRACT_H
#define QIV_EXTRACT_H

#include <cstddef>

// Finds the first occurrence of pattern in line and copies the numeric run behind it into out
// (digits, '+', '-', '.', and blanks only before the first digit). Returns the run's length in
// line, 0 when there is none; a null line or no occurrence leaves out untouched, an empty run
// leaves the empty text. out receives at most out_size - 1 characters of the run and is always
// terminated, so a result of out_size or more means the run was cut. out may be null when
// out_size is 0.
int extract_number_after(const char* line, const char* pattern, char* out, std::size_t out_size);

// The same search, then overwrites the pattern and the whole of its run with blanks in line,
// which keeps its length. Returns the run's length, 0 (line unchanged) when there is none.
int extract_and_blank(char* line, const char* pattern);

// The characters of a run behind a letter: digits, '+', '-', '.' and blanks.
inline bool is_letter_run_char(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ' ';
}

// The end of the run behind the letter at letter_at, in a text that ends at end: letter_at + 1
// when there is none. The NC converter reads its words with it, in pieces that may hold NULs.
inline const char* letter_run_end(const char* letter_at, const char* end) {
    const char* c = letter_at + 1;
    while (c < end && is_letter_run_char(*c)) ++c;
    return c;
}

// The run behind the first occurrence of letter (digits, '+', '-', '.', blanks anywhere), as
// letter_run_end takes it in a C string. Returns the run's length, 0 when there is none; then out
// is left untouched. Otherwise out receives at most out_size - 1 characters of the run and is
// always terminated.
int extract_number_after_letter(const char* line, char letter, char* out, std::size_t out_size);

// Reads a run as sscanf("%lf") does on glibc (scan_number). False, with value untouched, when no
// number can be read or the number is not finite (a run of 400 digits reads as infinity).
bool read_finite_number(const char* text, double& value);

#endif
