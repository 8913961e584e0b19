#include "chunks.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "convert.h"

namespace {

// Room for a whole block behind the rest of a piece that did not fit in the one before.
constexpr std::size_t READ_BUFFER_SIZE = READ_BLOCK_SIZE + LINE_PIECE_SIZE;
static_assert(READ_BLOCK_SIZE >= LINE_PIECE_SIZE, "a read block must hold a whole piece");

struct BlockReader {
    std::FILE* input;
    std::unique_ptr<char[]> buffer;
    std::size_t begin = 0;  // unread text is buffer[begin, end)
    std::size_t end = 0;
    bool at_end = false;
    bool cr_held = false;  // a CR that ended the last block, kept out until the next byte is known
};

// Moves the unread rest to the front and fills the buffer behind it.
void refill(BlockReader& r) {
    char* buffer = r.buffer.get();
    std::memmove(buffer, buffer + r.begin, r.end - r.begin);
    r.end -= r.begin;
    r.begin = 0;
    const std::size_t fresh = r.end;
    if (r.cr_held) buffer[r.end++] = '\r';
    r.cr_held = false;
    const std::size_t wanted = READ_BUFFER_SIZE - r.end;
    const std::size_t got = std::fread(buffer + r.end, 1, wanted, r.input);
    r.end += got;
    if (got < wanted) r.at_end = true;  // end of input or a read error; the caller asks ferror
    if (TEXT_MODE_DROPS_CR) {
        r.end = fresh + drop_cr_before_lf(buffer + fresh, r.end - fresh);
        if (!r.at_end && r.end > fresh && buffer[r.end - 1] == '\r') {
            r.cr_held = true;
            --r.end;
        }
    }
}

// Points chunk at up to CHUNK_PIECES whole pieces of the reader's buffer; false at the end.
bool next_chunk(BlockReader& r, Chunk& chunk) {
    for (;;) {
        const char* buffer = r.buffer.get();
        std::size_t at = r.begin;
        int pieces = 0;
        while (static_cast<std::size_t>(pieces) < CHUNK_PIECES) {
            std::size_t length = piece_length(buffer + at, r.end - at, r.at_end);
            if (length == 0) break;
            at += length;
            ++pieces;
        }
        if (pieces > 0) {
            chunk.text = buffer + r.begin;
            chunk.size = at - r.begin;
            chunk.pieces = pieces;
            r.begin = at;
            return true;
        }
        if (r.at_end) return false;
        refill(r);
    }
}

bool write_out(const Chunk& chunk, std::FILE* output) {
    return std::fwrite(chunk.out.data.get(), 1, chunk.out.size, output) == chunk.out.size;
}

int finish(long long pieces, bool write_failed, std::FILE* input) {
    if (write_failed) return CONVERT_WRITE_FAILED;
    if (std::ferror(input)) return CONVERT_INPUT_FAILED;
    return static_cast<int>(pieces);
}

void run_step(const std::function<void(Chunk&)>& step, Chunk& chunk) {
    if (step) step(chunk);
}

int run_serial(BlockReader& r, std::FILE* output, const ChunkSteps& steps) {
    Chunk chunk;
    long long pieces = 0;
    while (next_chunk(r, chunk)) {
        chunk.out.size = 0;
        run_step(steps.first, chunk);
        run_step(steps.in_order, chunk);
        run_step(steps.last, chunk);
        if (!write_out(chunk, output)) return CONVERT_WRITE_FAILED;
        pieces += chunk.pieces;
    }
    return finish(pieces, false, r.input);
}

struct Task {
    Chunk* chunk;
    const std::function<void(Chunk&)>* step;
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
std::future<void> submit(WorkQueue& queue, const std::function<void(Chunk&)>& step, Chunk& chunk, Urgency urgency) {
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
    std::unique_ptr<Chunk> chunk;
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
    std::vector<std::unique_ptr<Chunk>> spare;  // written, to be filled again
    int created = 0;                            // chunks ever made, each with its own slot
    int out = 0;                                // chunks handed out and not yet back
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

void order(Pipeline& p, WorkQueue& queue, const ChunkSteps& steps) {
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

// After a failed write the chunks still come back, so that every one passes its in-order step;
// their output is dropped.
void write_in_order(Pipeline& p, std::FILE* output) {
    bool failed = false;
    InFlight chunk;
    while (take_oldest(p, p.to_write, p.to_write_grown, p.ordering_done, chunk)) {
        chunk.done.wait();
        if (!failed && !write_out(*chunk.chunk, output)) failed = true;
        {
            std::lock_guard<std::mutex> hold(p.lock);
            p.write_failed = failed;
            p.pieces += chunk.chunk->pieces;
            p.spare.push_back(std::move(chunk.chunk));
            --p.out;
        }
        p.chunk_back.notify_one();
    }
}

// The calling thread reads, the workers run the first and last steps, one thread the in-order
// steps and one more writes, so that reading, converting and writing (for the most part the
// system copying bytes) overlap.
int run_parallel(BlockReader& r, std::FILE* output, int workers, const ChunkSteps& steps) {
    WorkQueue queue;
    Pipeline p;
    std::vector<std::thread> threads;
    for (int n = 0; n < workers; ++n) threads.emplace_back(work, std::ref(queue));
    std::thread orderer(order, std::ref(p), std::ref(queue), std::cref(steps));
    std::thread writer(write_in_order, std::ref(p), output);

    const int limit = std::min(2 * workers, MAX_CHUNKS_IN_FLIGHT);
    for (;;) {
        std::unique_ptr<Chunk> chunk;
        {
            std::unique_lock<std::mutex> hold(p.lock);
            p.chunk_back.wait(hold, [&] { return p.write_failed || p.out < limit; });
            if (p.write_failed) break;
            if (p.spare.empty()) {
                chunk = std::make_unique<Chunk>();
                chunk->slot = p.created++;
            } else {
                chunk = std::move(p.spare.back());
                p.spare.pop_back();
            }
            ++p.out;
        }
        if (!next_chunk(r, *chunk)) {
            std::lock_guard<std::mutex> hold(p.lock);
            p.spare.push_back(std::move(chunk));
            --p.out;
            break;
        }
        chunk->storage.assign(chunk->text, chunk->text + chunk->size);
        chunk->text = chunk->storage.data();
        chunk->out.size = 0;
        std::future<void> first_done = submit(queue, steps.first, *chunk, Urgency::later);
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

int run_chunks(std::FILE* input, std::FILE* output, int jobs, const ChunkSteps& steps) {
    BlockReader reader{input, std::make_unique<char[]>(READ_BUFFER_SIZE)};
    const int workers = std::min(jobs, MAX_WORKERS);
    return workers <= 1 ? run_serial(reader, output, steps) : run_parallel(reader, output, workers, steps);
}
