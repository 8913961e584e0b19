// The path analysis written out: the rows as CSV, the summary as JSON, the summary for people and
// the page (HTML). The picture has its own header, path_picture.h.
#ifndef QIV_PATH_REPORT_H
#define QIV_PATH_REPORT_H

#include <string>

#include "qiv/path_picture.h"
#include "qiv/path_types.h"
#include "qiv/report_sink.h"

// The rows as they arrive: a header line, then one line per row,
//   line,i,j,k,a,b,c,solution,flags
// numbers as "%.8f" writes them, 0 for an axis the machine lacks, solution empty for 0 (NC
// rows), the flags' names joined by '+'. Lines end in LF; the caller opens a file in binary mode.
// Bytes are handed to the sink in blocks, so memory stays flat however long the path.
class PathCsvWriter {
public:
    PathCsvWriter(const MachineRow& machine, ReportSink sink);
    // Each returns false once any write has failed; nothing more is written after that.
    bool add(const PathRow& row);
    bool finish();  // hands over what is still buffered; call it once, after the last row
    bool ok() const { return ok_; }

private:
    bool flush();
    ReportSink sink_;
    bool present_[PATH_AXES] = {};
    std::string buffer_;
    bool ok_ = true;
};

// The flags of a row as the CSV and the page name them: "limit+jump", "" for none.
std::string path_flag_names(unsigned flags);

// The summary as one JSON object (UTF-8, two-space indent, a final LF). Invalid UTF-8 in a name
// becomes U+FFFD.
std::string path_json(const PathSummary& summary);

// The summary for people: a few lines, LF-terminated, UTF-8.
std::string path_summary_text(const PathSummary& summary);

// The page: one self-contained UTF-8 HTML document with the summary as a table, the picture
// inline and the first flagged rows. Nothing is loaded from elsewhere.
std::string path_page(const PathSummary& summary, const PathSamples& samples);

#endif
