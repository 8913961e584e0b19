#include "chunks.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "convert.h"
#include "whole_file.h"

#if defined(__SSE2__) && !defined(QIV_PORTABLE_LINE_SCAN)
#include <emmintrin.h>
#endif

namespace {

static_assert(READ_BLOCK_SIZE >= LINE_PIECE_SIZE, "a chunk must hold a whole piece");
static_assert(CHUNK_LINES >= 1, "a chunk must hold a line end");

// Where text[0, size) is cut so that at most limit line ends come before the cut: just behind
// the limit-th LF (full), else just behind the last one, 0 when there is none. This is the one
// pass the reader makes over the bytes, so it looks at 64 of them at a time where it can.
struct LineCut {
    std::size_t at = 0;
    bool full = false;
};

LineCut cut_at_line_end(const char* text, std::size_t size, std::size_t limit) {
    LineCut cut;
    if (size <= limit) {  // the limit cannot be reached: only the last line end matters
        for (std::size_t at = size; at > 0; --at)
            if (text[at - 1] == '\n') return {at, false};
        return cut;
    }
    std::size_t count = 0;
    std::size_t at = 0;
#if defined(__SSE2__) && !defined(QIV_PORTABLE_LINE_SCAN)
    const __m128i lf = _mm_set1_epi8('\n');
    const auto line_ends = [&](std::size_t from) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf))));
    };
    for (; at + 64 <= size; at += 64) {
        std::uint64_t mask = line_ends(at) | line_ends(at + 16) << 16 | line_ends(at + 32) << 32 | line_ends(at + 48) << 48;
        if (mask == 0) continue;
        const std::size_t here = static_cast<std::size_t>(std::popcount(mask));
        if (count + here >= limit) {
            for (std::size_t left = limit - count; --left > 0;) mask &= mask - 1;
            return {at + static_cast<std::size_t>(std::countr_zero(mask)) + 1, true};
        }
        count += here;
        cut.at = at + static_cast<std::size_t>(63 - std::countl_zero(mask)) + 1;
    }
#endif
    for (; at < size; ++at) {
        if (text[at] != '\n') continue;
        cut.at = at + 1;
        if (++count == limit) {
            cut.full = true;
            return cut;
        }
    }
    return cut;
}

int count_pieces(const char* text, std::size_t size) {
    int pieces = 0;
    for (std::size_t at = 0; at < size; ++pieces) at += piece_length(text + at, size - at, true);
    return pieces;
}

// Fills chunks with whole pieces of the input, each read into the chunk's own buffer; what
// follows the last whole piece (or the chunk's last line end) waits in rest for the next chunk.
struct ChunkReader {
    std::FILE* input;
    std::unique_ptr<char[]> rest = std::make_unique<char[]>(READ_BLOCK_SIZE);
    std::size_t rest_size = 0;
    bool at_end = false;
    bool cr_held = false;  // a CR that ended the last read, kept out until the next byte is known
    // Line ends per chunk at most. One chunk alone stays within memory whatever it holds, so
    // the serial run has no limit and the reader no count to make.
    std::size_t line_limit = CHUNK_LINES;
};

// Points chunk at the next whole pieces of input, at most line_limit line ends; false at the end.
bool next_chunk(ChunkReader& r, ChunkBase& chunk) {
    if (!chunk.storage) chunk.storage = std::make_unique<char[]>(READ_BLOCK_SIZE);
    char* buffer = chunk.storage.get();
    std::memcpy(buffer, r.rest.get(), r.rest_size);
    std::size_t size = r.rest_size;
    const std::size_t fresh = size;
    if (!r.at_end) {
        if (r.cr_held) buffer[size++] = '\r';
        r.cr_held = false;
        const std::size_t wanted = READ_BLOCK_SIZE - size;
        const std::size_t got = std::fread(buffer + size, 1, wanted, r.input);
        size += got;
        if (got < wanted) r.at_end = true;  // end of input or a read error; the caller asks ferror
        if (TEXT_MODE_DROPS_CR) {
            size = fresh + drop_cr_before_lf(buffer + fresh, size - fresh);
            if (!r.at_end && size > fresh && buffer[size - 1] == '\r') {
                r.cr_held = true;
                --size;
            }
        }
    }
    if (size == 0) return false;
    const LineCut line_cut = cut_at_line_end(buffer, size, r.line_limit);
    std::size_t cut = line_cut.at;
    if (!line_cut.full) {
        // No line end follows: the rest is whole pieces of one line, but for its last few bytes.
        constexpr std::size_t longest = LINE_PIECE_SIZE - 1;
        cut = r.at_end ? size : cut + (size - cut) / longest * longest;
    }
    r.rest_size = size - cut;
    std::memcpy(r.rest.get(), buffer + cut, r.rest_size);
    chunk.text = buffer;
    chunk.size = cut;
    chunk.out.size = 0;
    return true;
}

// Chunks' outputs the writer hands to the system in one write at most: file systems such as ext4
// take a write of a megabyte or more in larger pages, at less cost per byte.
constexpr std::size_t GATHERED_WRITE_SIZE = 1 << 20;
constexpr int MAX_GATHERED_CHUNKS = 16;

// Writes the outputs of count chunks, in this order, in one gathered write where the stream
// takes one.
bool write_outputs(const ChunkBase* const* chunks, int count, std::FILE* output) {
    files::Piece pieces[MAX_GATHERED_CHUNKS];
    for (int n = 0; n < count; ++n) pieces[n] = {chunks[n]->out.data.get(), chunks[n]->out.size};
    return files::write_gathered(output, pieces, count);
}

bool write_out(const ChunkBase& chunk, std::FILE* output) {
    const ChunkBase* const chunks[] = {&chunk};
    return write_outputs(chunks, 1, output);
}

int finish(long long pieces, bool write_failed, std::FILE* input) {
    if (write_failed) return CONVERT_WRITE_FAILED;
    if (std::ferror(input)) return CONVERT_INPUT_FAILED;
    return static_cast<int>(pieces);
}

using Step = std::function<void(ChunkBase&)>;

void run_step(const Step& step, ChunkBase& chunk) {
    if (step) step(chunk);
}

// The pieces are counted where the first step runs, so that the reader never looks at them.
void count_then_first(const ChunkPipeline& steps, ChunkBase& chunk) {
    chunk.pieces = count_pieces(chunk.text, chunk.size);
    run_step(steps.first, chunk);
}

int run_serial(ChunkReader& r, std::FILE* output, const ChunkPipeline& steps) {
    const std::unique_ptr<ChunkBase> chunk = steps.make();
    long long pieces = 0;
    while (next_chunk(r, *chunk)) {
        count_then_first(steps, *chunk);
        run_step(steps.in_order, *chunk);
        run_step(steps.last, *chunk);
        if (!write_out(*chunk, output)) return CONVERT_WRITE_FAILED;
        pieces += chunk->pieces;
    }
    return finish(pieces, false, r.input);
}

struct Task {
    ChunkBase* chunk;
    const Step* step;
    std::promise<void> done;
};

struct WorkQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Task> waiting;
    bool closed = false;
};

void work(WorkQueue& queue) {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> hold(queue.lock);
            queue.changed.wait(hold, [&] { return queue.closed || !queue.waiting.empty(); });
            if (queue.waiting.empty()) return;
            task = std::move(queue.waiting.front());
            queue.waiting.pop_front();
        }
        run_step(*task.step, *task.chunk);
        task.done.set_value();
    }
}

enum class Urgency { later, first };

// Hands a step of a chunk to the workers; its future is ready once the step has run. A chunk's
// last step goes ahead of the first steps of later chunks, since the writer waits for it.
std::future<void> submit(WorkQueue& queue, const Step& step, ChunkBase& chunk, Urgency urgency) {
    Task task{&chunk, &step, std::promise<void>()};
    std::future<void> done = task.done.get_future();
    if (!step) {
        task.done.set_value();
        return done;
    }
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        if (urgency == Urgency::first) queue.waiting.push_front(std::move(task));
        else queue.waiting.push_back(std::move(task));
    }
    queue.changed.notify_one();
    return done;
}

struct InFlight {
    std::unique_ptr<ChunkBase> chunk;
    std::future<void> done;  // of the step before
};

// The chunks on their way, in input order: from the reader to the thread that runs the in-order
// steps, and from there to the writer. The workers never wait for each other.
struct Pipeline {
    std::mutex lock;
    std::condition_variable to_order_grown;  // or reading done
    std::condition_variable to_write_grown;  // or ordering done
    std::condition_variable chunk_back;      // or a write failed
    std::deque<InFlight> to_order;
    std::deque<InFlight> to_write;
    std::vector<std::unique_ptr<ChunkBase>> spare;  // written, to be filled again
    int out = 0;                                    // chunks handed out and not yet back
    bool reading_done = false;
    bool ordering_done = false;
    bool write_failed = false;
    long long pieces = 0;
};

// Takes the oldest chunk of a queue once it is there; false when the queue has run dry for good.
bool take_oldest(Pipeline& p, std::deque<InFlight>& queue, std::condition_variable& grown, const bool& done,
                 InFlight& oldest) {
    std::unique_lock<std::mutex> hold(p.lock);
    grown.wait(hold, [&] { return done || !queue.empty(); });
    if (queue.empty()) return false;
    oldest = std::move(queue.front());
    queue.pop_front();
    return true;
}

void order(Pipeline& p, WorkQueue& queue, const ChunkPipeline& steps) {
    InFlight chunk;
    while (take_oldest(p, p.to_order, p.to_order_grown, p.reading_done, chunk)) {
        chunk.done.wait();
        run_step(steps.in_order, *chunk.chunk);
        chunk.done = submit(queue, steps.last, *chunk.chunk, Urgency::first);
        {
            std::lock_guard<std::mutex> hold(p.lock);
            p.to_write.push_back(std::move(chunk));
        }
        p.to_write_grown.notify_one();
    }
    {
        std::lock_guard<std::mutex> hold(p.lock);
        p.ordering_done = true;
    }
    p.to_write_grown.notify_one();
}

// Behind the oldest chunk, the ones that follow it and are ready to be written, while they add
// up to less than a gathered write.
int take_ready(Pipeline& p, InFlight* gathered, std::size_t size) {
    int count = 1;
    std::lock_guard<std::mutex> hold(p.lock);
    while (count < MAX_GATHERED_CHUNKS && size < GATHERED_WRITE_SIZE && !p.to_write.empty() &&
           p.to_write.front().done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        size += p.to_write.front().chunk->out.size;
        gathered[count++] = std::move(p.to_write.front());
        p.to_write.pop_front();
    }
    return count;
}

// After a failed write the chunks still come back, so that every one passes its in-order step;
// their output is dropped.
void write_in_order(Pipeline& p, std::FILE* output) {
    bool failed = false;
    InFlight gathered[MAX_GATHERED_CHUNKS];
    while (take_oldest(p, p.to_write, p.to_write_grown, p.ordering_done, gathered[0])) {
        gathered[0].done.wait();
        const int count = take_ready(p, gathered, gathered[0].chunk->out.size);
        const ChunkBase* chunks[MAX_GATHERED_CHUNKS];
        for (int n = 0; n < count; ++n) chunks[n] = gathered[n].chunk.get();
        if (!failed && !write_outputs(chunks, count, output)) failed = true;
        {
            std::lock_guard<std::mutex> hold(p.lock);
            p.write_failed = failed;
            for (int n = 0; n < count; ++n) {
                p.pieces += gathered[n].chunk->pieces;
                p.spare.push_back(std::move(gathered[n].chunk));
                --p.out;
            }
        }
        p.chunk_back.notify_one();
    }
}

// The calling thread reads, the workers run the first and last steps, one thread the in-order
// steps and one more writes, so that reading, converting and writing (for the most part the
// system copying bytes) overlap.
int run_parallel(ChunkReader& r, std::FILE* output, int workers, const ChunkPipeline& steps) {
    WorkQueue queue;
    Pipeline p;
    std::vector<std::thread> threads;
    for (int n = 0; n < workers; ++n) threads.emplace_back(work, std::ref(queue));
    std::thread orderer(order, std::ref(p), std::ref(queue), std::cref(steps));
    std::thread writer(write_in_order, std::ref(p), output);

    const Step first = [&steps](ChunkBase& chunk) { count_then_first(steps, chunk); };
    const int limit = std::min(2 * workers, MAX_CHUNKS_IN_FLIGHT);
    for (;;) {
        std::unique_ptr<ChunkBase> chunk;
        {
            std::unique_lock<std::mutex> hold(p.lock);
            p.chunk_back.wait(hold, [&] { return p.write_failed || p.out < limit; });
            if (p.write_failed) break;
            if (!p.spare.empty()) {
                chunk = std::move(p.spare.back());
                p.spare.pop_back();
            }
            ++p.out;
        }
        if (!chunk) chunk = steps.make();
        if (!next_chunk(r, *chunk)) {
            std::lock_guard<std::mutex> hold(p.lock);
            p.spare.push_back(std::move(chunk));
            --p.out;
            break;
        }
        std::future<void> first_done = submit(queue, first, *chunk, Urgency::later);
        {
            std::lock_guard<std::mutex> hold(p.lock);
            p.to_order.push_back(InFlight{std::move(chunk), std::move(first_done)});
        }
        p.to_order_grown.notify_one();
    }
    {
        std::lock_guard<std::mutex> hold(p.lock);
        p.reading_done = true;
    }
    p.to_order_grown.notify_one();
    orderer.join();
    writer.join();
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        queue.closed = true;
    }
    queue.changed.notify_all();
    for (std::thread& t : threads) t.join();
    return finish(p.pieces, p.write_failed, r.input);
}

}  // namespace

void reserve_chunk_output(ChunkBase& chunk, std::size_t growth) {
    output_room(chunk.out, chunk.size + static_cast<std::size_t>(chunk.pieces) * growth);
}

int run_chunk_pipeline(std::FILE* input, std::FILE* output, int jobs, const ChunkPipeline& steps) {
    ChunkReader reader{input};
    const int workers = std::min(jobs, MAX_WORKERS);
    if (workers <= 1) {
        reader.line_limit = READ_BLOCK_SIZE;
        return run_serial(reader, output, steps);
    }
    return run_parallel(reader, output, workers, steps);
}
