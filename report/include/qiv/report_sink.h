// Where the path writers put their bytes: a string, or whatever the caller hands them.
#ifndef QIV_REPORT_SINK_H
#define QIV_REPORT_SINK_H

#include <functional>
#include <string>
#include <string_view>

// Takes the next bytes of an output; false when they could not be written. A writer stops at the
// first false and reports it, so a failed write is never taken for a finished file.
using ReportSink = std::function<bool(std::string_view bytes)>;

// A sink that appends to text.
inline ReportSink string_sink(std::string& text) {
    return [&text](std::string_view bytes) {
        text.append(bytes);
        return true;
    };
}

#endif
