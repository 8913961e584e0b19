// All text output outside the dialog fields.
#ifndef QIV_HOST_MESSAGES_H
#define QIV_HOST_MESSAGES_H

// Formats like printf and routes the text: listing == 1 exactly sends it to the listing window
// (opened when needed; "\n" first, then the text); otherwise a non-zero box shows it in a message
// box, and box == 0 drops it.
void report_message(int listing, int box, const char* format, ...) __attribute__((format(printf, 3, 4)));

// A module text (Windows-1251) on the host process's standard error: as it is on Windows, where
// the host's console takes its code page; elsewhere in UTF-8, the terminals' encoding.
void report_to_standard_error(const char* text);

// A non-zero host status becomes its failure text on the status line and on standard error.
void report_host_error(int status);

#endif
