/*
 * Writes analysed rows as CSV text through a buffer that is passed to the sink a block at a time.
 * The constructor puts the header line in the buffer, add() appends a row, and finish() must
 * follow the last row or the tail is lost. One failed write stops the writer for good.
 */
#include "markup.h"
#include "qiv/path_report.h"

namespace {

// Handed to the sink in blocks of about this size.
constexpr std::size_t CSV_BLOCK = 64 * 1024;

}  // namespace

std::string path_flag_names(unsigned flags) {
    std::string names;
    // Names come out in bit order; bits beyond the known kinds are ignored.
    for (int bit = 0; bit < PATH_FLAG_KINDS; ++bit) {
        if ((flags & (1u << bit)) == 0) continue;
        if (!names.empty()) names += '+';
        names += PATH_FLAG_NAMES[bit];
    }
    return names;
}

PathCsvWriter::PathCsvWriter(const MachineRow& machine, ReportSink sink) : sink_(std::move(sink)) {
    for (int axis = 0; axis < PATH_AXES; ++axis) present_[axis] = machine.axes[axis].present;
    buffer_.reserve(CSV_BLOCK + 1024);
    buffer_ = "line,i,j,k,a,b,c,solution,flags\n";
}

bool PathCsvWriter::add(const PathRow& row) {
    if (!ok_) return false;
    buffer_ += std::to_string(row.line);
    for (double v : row.vector) {
        buffer_ += ',';
        append_fixed8(buffer_, v);
    }
    for (int axis = 0; axis < PATH_AXES; ++axis) {
        buffer_ += ',';
        append_fixed8(buffer_, present_[axis] ? row.angles[axis] : 0.0);
    }
    buffer_ += ',';
    if (row.solution != 0) buffer_ += std::to_string(row.solution);
    buffer_ += ',';
    buffer_ += path_flag_names(row.flags);
    buffer_ += '\n';
    // Below a full block this returns true with the row only buffered.
    return buffer_.size() < CSV_BLOCK || flush();
}

bool PathCsvWriter::finish() { return ok_ && flush(); }

bool PathCsvWriter::flush() {
    if (!buffer_.empty() && !sink_(buffer_)) ok_ = false;
    // Cleared after a failure too, so a block is never offered twice.
    buffer_.clear();
    return ok_;
}
