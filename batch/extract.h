// Scanners that pull the text of a number out of a free-form line. None converts the text; the
// callers read it with sscanf("%lf").
#ifndef QIV_EXTRACT_H
#define QIV_EXTRACT_H

#include <cstddef>

// Finds the first occurrence of pattern in line and copies the numeric run behind it into out
// (blanks only before the first digit). Returns the run's length, 0 when there is none.
// out holds at most out_size - 1 characters of the run and is always terminated.
int extract_number_after(const char* line, const char* pattern, char* out, std::size_t out_size);

// The same search, then overwrites the pattern and its run with blanks in line.
int extract_and_blank(char* line, const char* pattern);

// The run behind the first occurrence of letter (blanks anywhere in the run).
// An empty run gives 0 and leaves out untouched.
int extract_number_after_letter(const char* line, char letter, char* out, std::size_t out_size);

#endif
