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

struct Chunk {
    // Below MAX_CHUNKS_IN_FLIGHT and kept while the chunk is on its way, so that a converter can
    // keep records of its own per chunk without sharing them between chunks.
    int slot = 0;
    const char* text = nullptr;  // whole pieces, as fgets would return them one by one
    std::size_t size = 0;
    std::unique_ptr<char[]> storage;  // holds text
    OutputBuffer out;                 // what the chunk's pieces convert to
    int pieces = 0;                   // counted before the first step
};

// What a conversion does with each chunk: first on any thread, then in_order, one chunk after
// the other in input order, then last on any thread; then the chunk's out is written. Steps may
// be left empty.
struct ChunkSteps {
    std::function<void(Chunk&)> first;
    std::function<void(Chunk&)> in_order;
    std::function<void(Chunk&)> last;
};

// Makes room at once for the whole output of a chunk whose pieces each grow by at most growth
// bytes, so that the output is not grown on the way (each time copied, and fresh pages touched).
void reserve_chunk_output(Chunk& chunk, std::size_t growth);

// Runs the steps over every chunk of input, on jobs threads besides the reading and writing
// ones (1 or less: everything on this thread), and writes the chunks' output to output in input
// order. Returns the count of pieces, or CONVERT_INPUT_FAILED or CONVERT_WRITE_FAILED; output is
// not flushed.
int run_chunks(std::FILE* input, std::FILE* output, int jobs, const ChunkSteps& steps);

#endif
