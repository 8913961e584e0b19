// The host-facing settings of a file-mode conversion, read by run_file_mode through the host's
// variable lookup and handed to the converters, which read none themselves.
#ifndef QIV_DIALOG_FILE_MODE_H
#define QIV_DIALOG_FILE_MODE_H

#include <ctime>
#include <string>

// QIV_JOBS's value (null when unset) when it holds an integer of 1 or more, else the number of
// cores.
int conversion_jobs(const char* setting);

// The CLSF header's date: SOURCE_DATE_EPOCH's value (null when unset), when it holds an integer
// of seconds within the calendar, in UTC, so that a conversion reproduces byte for byte on every
// machine; otherwise now in local time, as ctime shows it. Empty when neither can be shown.
std::string header_date_text(const char* source_date_epoch, std::time_t now);

#endif
