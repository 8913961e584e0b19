// Argument helpers shared by the qivk commands.
#ifndef QIV_APP_CLI_H
#define QIV_APP_CLI_H

// -m's argument: a catalogue row number 0..17, or a machine name in UTF-8, where letters that
// look alike in Latin and Cyrillic count as equal. Sets row and returns true when found.
bool find_machine(const char* text, int& row);

// A finite decimal number and nothing else (no trailing text, no inf or nan, no overflow).
bool parse_finite(const char* text, double& value);

// Flushes standard output; a failed write is reported on standard error under command's name.
// Returns the exit status: 0, or 1 when the output did not arrive.
int finish_output(const char* command);

#endif
