// Running a conversion over its input in chunks of whole line pieces, on one thread or several.
// The output comes out in input order whatever the thread count, and memory stays bounded: at
// most MAX_CHUNKS_IN_FLIGHT chunks exist at a time. Internal to batch/.
#ifndef QIV_CHUNKS_H
#define QIV_CHUNKS_H

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <vector>

#include "convert_common.h"

// Bytes asked of the input at a time.
#ifndef QIV_READ_BLOCK_SIZE
#define QIV_READ_BLOCK_SIZE (1 << 20)
#endif
// Pieces per chunk: small enough that a chunk's output stays small whatever its lines hold,
// large enough that handing chunks between threads costs little.
#ifndef QIV_CHUNK_PIECES
#define QIV_CHUNK_PIECES 512
#endif
inline constexpr std::size_t READ_BLOCK_SIZE = QIV_READ_BLOCK_SIZE;
inline constexpr std::size_t CHUNK_PIECES = QIV_CHUNK_PIECES;
inline constexpr int MAX_CHUNKS_IN_FLIGHT = 32;
inline constexpr int MAX_WORKERS = MAX_CHUNKS_IN_FLIGHT;

struct Chunk {
    std::size_t index = 0;  // in input order, from 0
    const char* text = nullptr;  // whole pieces, as fgets would return them one by one
    std::size_t size = 0;
    std::vector<char> storage;  // holds text when the chunk is handed to another thread
    OutputBuffer out;           // what the chunk's pieces convert to
    int pieces = 0;
};

// Lets each chunk run one step in input order while the rest of its work runs in parallel.
struct Turnstile {
    std::mutex lock;
    std::condition_variable turned;
    std::size_t next = 0;
};

// Waits until every chunk before this one has run its step, then runs step under the lock.
// Every chunk must come through exactly once.
void run_in_turn(Turnstile& turnstile, std::size_t index, const std::function<void()>& step);

// Calls convert on every chunk of input, on jobs threads (1: on this one), and writes the
// chunks' output to output in input order. Returns the count of pieces, or CONVERT_INPUT_FAILED
// or CONVERT_WRITE_FAILED; output is not flushed.
int run_chunks(std::FILE* input, std::FILE* output, int jobs, const std::function<void(Chunk&)>& convert);

// jobs itself, or default_conversion_jobs() for jobs <= 0.
int resolve_jobs(int jobs);

#endif
