// The host-facing settings of a file-mode conversion, read by run_file_mode through the host's
// variable lookup and handed to the converters, which read none themselves.
#ifndef QIV_DIALOG_FILE_MODE_H
#define QIV_DIALOG_FILE_MODE_H

#include <ctime>
#include <string>

// QIV_JOBS's value (null when unset) when it holds an integer of 1 or more, else
// default_conversion_jobs of the machine's cores.
int conversion_jobs(const char* setting);

// The conversion threads when none are asked for, on a machine of cores cores (0: unknown): one
// fewer than the cores from three on, so that the threads which read, order and write the chunks
// besides the conversion threads find a core, and 1 when the count is unknown.
int default_conversion_jobs(unsigned cores);

// The CLSF header's date: SOURCE_DATE_EPOCH's value (null when unset), when it holds an integer
// of seconds within the calendar, in UTC, so that a conversion reproduces byte for byte on every
// machine; otherwise now in local time, as ctime shows it. Empty when neither can be shown.
std::string header_date_text(const char* source_date_epoch, std::time_t now);

#endif
