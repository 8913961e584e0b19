// Running a conversion over its input in chunks of whole line pieces, on one thread or several.
// The output comes out in input order whatever the thread count, and memory stays bounded: at
// most MAX_CHUNKS_IN_FLIGHT chunks exist at a time. Internal to batch/.
#ifndef QIV_CHUNKS_H
#define QIV_CHUNKS_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>

#include "convert_common.h"

// Bytes of input a chunk holds at most; each chunk's text is read straight into its own buffer.
#ifndef QIV_READ_BLOCK_SIZE
#define QIV_READ_BLOCK_SIZE (128 << 10)
#endif
// Line ends a chunk holds at most. A chunk of n bytes then holds at most CHUNK_LINES +
// n / (LINE_PIECE_SIZE - 1) + 1 pieces, so that a run of short lines, which costs the converters
// far more memory per byte than it takes in the input, stays within memory too.
#ifndef QIV_CHUNK_LINES
#define QIV_CHUNK_LINES 4096
#endif
inline constexpr std::size_t READ_BLOCK_SIZE = QIV_READ_BLOCK_SIZE;
inline constexpr std::size_t CHUNK_LINES = QIV_CHUNK_LINES;
inline constexpr int MAX_CHUNKS_IN_FLIGHT = 32;
inline constexpr int MAX_WORKERS = MAX_CHUNKS_IN_FLIGHT;

// What the pipeline fills and writes, the same in every chunk.
struct ChunkBase {
    // Whole pieces, as fgets would return them one by one: set by the reader before the first
    // step, read by every step.
    const char* text = nullptr;
    std::size_t size = 0;
    std::unique_ptr<char[]> storage;  // holds text; the reader's
    OutputBuffer out;                 // what the chunk's pieces convert to: set by the steps, written after the last one
    int pieces = 0;                   // counted on the thread of the first step, before it runs
    virtual ~ChunkBase() = default;
};

// A chunk with the conversion's own state for it. A step may set and read it freely: the steps
// of one chunk run one after the other (first and last on any worker, in_order on the thread
// that takes the chunks in input order), never two at a time, and no other chunk sees it. A
// chunk is filled again once written, its state kept as it was (so its buffers keep their
// room): a step sets what a later step reads.
template <typename State>
struct Chunk : ChunkBase {
    State state{};
};

// What a conversion does with each chunk: first on any thread, then in_order, one chunk after
// the other in input order, then last on any thread; then the chunk's out is written. Steps may
// be left empty.
template <typename State>
struct ChunkSteps {
    std::function<void(Chunk<State>&)> first;
    std::function<void(Chunk<State>&)> in_order;
    std::function<void(Chunk<State>&)> last;
};

// Makes room at once for the whole output of a chunk whose pieces each grow by at most growth
// bytes, so that the output is not grown on the way (each time copied, and fresh pages touched).
void reserve_chunk_output(ChunkBase& chunk, std::size_t growth);

// The steps with the chunk's type taken away, for the one pipeline that runs every conversion.
struct ChunkPipeline {
    std::function<std::unique_ptr<ChunkBase>()> make;
    std::function<void(ChunkBase&)> first;
    std::function<void(ChunkBase&)> in_order;
    std::function<void(ChunkBase&)> last;
};
int run_chunk_pipeline(std::FILE* input, std::FILE* output, int jobs, const ChunkPipeline& pipeline);

// Runs the steps over every chunk of input, on jobs threads besides the reading and writing
// ones (1 or less: everything on this thread), and writes the chunks' output to output in input
// order. Returns the count of pieces, or CONVERT_INPUT_FAILED or CONVERT_WRITE_FAILED; output is
// not flushed.
template <typename State>
int run_chunks(std::FILE* input, std::FILE* output, int jobs, const ChunkSteps<State>& steps) {
    using Step = std::function<void(Chunk<State>&)>;
    const auto untyped = [](const Step& step) -> std::function<void(ChunkBase&)> {
        if (!step) return {};
        return [&step](ChunkBase& chunk) { step(static_cast<Chunk<State>&>(chunk)); };
    };
    return run_chunk_pipeline(input, output, jobs,
                              {[] { return std::make_unique<Chunk<State>>(); }, untyped(steps.first),
                               untyped(steps.in_order), untyped(steps.last)});
}

#endif
