// The records the conversions convert, for other readers of the same files: a CLSF file's motion
// records and an NC program's lines, read by the conversions' own code, so that what the CLSF
// conversion converts is a record here, with the same numbers, and an NC line carries the angles
// the NC conversion holds after it. Nothing is written anywhere.
#ifndef QIV_RECORDS_H
#define QIV_RECORDS_H

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "convert.h"

inline constexpr int CLSF_RECORD_FIELDS = 6;  // x y z i j k

// A GOTO/, FROM/ or GOHOME/ record with six finite numbers: one the CLSF conversion converts.
struct ClsfRecord {
    // 1-based number of the line the record's piece belongs to: the later pieces of a line longer
    // than a piece keep the number of the line. Final only in the in-order step.
    long line = 0;
    double fields[CLSF_RECORD_FIELDS] = {};  // as the conversion reads them
    // The piece as the conversion reads it (up to its first NUL), without its line end. Points
    // into the reader's buffer: valid until the block's in-order step returns.
    std::string_view text;
};

// The records of a run of lines, in file order.
struct ClsfRecords {
    std::vector<ClsfRecord> records;
    virtual ~ClsfRecords() = default;
};

// A run of records and what the caller keeps beside them (say, each record solved): own is set
// and read by the caller's steps alone, and belongs to this block while it is on its way, so
// that no two threads share it. Blocks are reused: a step sets what a later one reads.
template <typename Own>
struct ClsfRecordBlock : ClsfRecords {
    Own own{};
};

// first runs on any thread once a block is read (line numbers not final yet); in_order runs on one
// thread, one block after the other in file order. Either may be left empty.
template <typename Own>
struct ClsfRecordSteps {
    std::function<void(ClsfRecordBlock<Own>&)> first;
    std::function<void(ClsfRecordBlock<Own>&)> in_order;
};

// read_clsf_records with the block's type taken away.
struct ClsfBlockReading {
    std::function<std::unique_ptr<ClsfRecords>()> make;
    std::function<void(ClsfRecords&)> first;
    std::function<void(ClsfRecords&)> in_order;
};
ConversionResult read_clsf_blocks(std::FILE* input, int jobs, const ClsfBlockReading& reading);

// Reads input (opened in binary mode) as convert_clsf_stream reads it, on jobs threads as the
// conversion runs on them (1 or less: on this thread). done with the count of line pieces, or
// input_unreadable.
template <typename Own>
ConversionResult read_clsf_records(std::FILE* input, int jobs, const ClsfRecordSteps<Own>& steps) {
    using Step = std::function<void(ClsfRecordBlock<Own>&)>;
    const auto untyped = [](const Step& step) -> std::function<void(ClsfRecords&)> {
        if (!step) return {};
        return [&step](ClsfRecords& block) { step(static_cast<ClsfRecordBlock<Own>&>(block)); };
    };
    return read_clsf_blocks(input, jobs,
                            {[] { return std::make_unique<ClsfRecordBlock<Own>>(); }, untyped(steps.first),
                             untyped(steps.in_order)});
}

// One line piece of an NC program: each one the NC conversion annotates.
struct NcLine {
    long line = 0;               // 1-based; a long line's later pieces keep its number
    bool continues_line = false; // a later piece of a longer line
    double angles[3] = {};       // A, B, C in degrees that the conversion holds after it, G90/G91 applied
    std::string_view text;       // as ClsfRecord::text; valid during the call
};

// Reads input as convert_nc_stream reads it and hands every piece to visit, in file order, on one
// thread; the words are read on jobs threads. done with the count of pieces, or input_unreadable.
ConversionResult read_nc_lines(std::FILE* input, int jobs, const std::function<void(const NcLine&)>& visit);

#endif
