#include "chunks.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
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
};

// Moves the unread rest to the front and fills the buffer behind it.
void refill(BlockReader& r) {
    char* buffer = r.buffer.get();
    std::memmove(buffer, buffer + r.begin, r.end - r.begin);
    r.end -= r.begin;
    r.begin = 0;
    const std::size_t wanted = READ_BUFFER_SIZE - r.end;
    const std::size_t got = std::fread(buffer + r.end, 1, wanted, r.input);
    r.end += got;
    if (got < wanted) r.at_end = true;  // end of input or a read error; the caller asks ferror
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

int run_serial(BlockReader& r, std::FILE* output, const std::function<void(Chunk&)>& convert) {
    Chunk chunk;
    long long pieces = 0;
    for (std::size_t index = 0; next_chunk(r, chunk); ++index) {
        chunk.index = index;
        chunk.out.size = 0;
        convert(chunk);
        if (!write_out(chunk, output)) return CONVERT_WRITE_FAILED;
        pieces += chunk.pieces;
    }
    return finish(pieces, false, r.input);
}

struct Task {
    Chunk* chunk;
    std::promise<void> done;
};

struct WorkQueue {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Task> waiting;
    bool closed = false;
};

void work(WorkQueue& queue, const std::function<void(Chunk&)>& convert) {
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> hold(queue.lock);
            queue.changed.wait(hold, [&] { return queue.closed || !queue.waiting.empty(); });
            if (queue.waiting.empty()) return;
            task = std::move(queue.waiting.front());
            queue.waiting.pop_front();
        }
        convert(*task.chunk);
        task.done.set_value();
    }
}

struct InFlight {
    std::unique_ptr<Chunk> chunk;
    std::future<void> done;
};

// The calling thread reads and writes; the workers convert. Chunks are queued and written in
// input order, and a written chunk's buffers are used again for a later one.
int run_parallel(BlockReader& r, std::FILE* output, int workers, const std::function<void(Chunk&)>& convert) {
    WorkQueue queue;
    std::vector<std::thread> threads;
    for (int n = 0; n < workers; ++n) threads.emplace_back(work, std::ref(queue), std::cref(convert));

    const std::size_t limit = static_cast<std::size_t>(std::min(2 * workers, MAX_CHUNKS_IN_FLIGHT));
    std::deque<InFlight> in_flight;
    std::vector<std::unique_ptr<Chunk>> spare;
    std::size_t index = 0;
    long long pieces = 0;
    bool more = true;
    bool write_failed = false;
    for (;;) {
        while (more && !write_failed && in_flight.size() < limit) {
            std::unique_ptr<Chunk> chunk;
            if (spare.empty()) {
                chunk = std::make_unique<Chunk>();
            } else {
                chunk = std::move(spare.back());
                spare.pop_back();
            }
            if (!next_chunk(r, *chunk)) {
                more = false;
                break;
            }
            chunk->storage.assign(chunk->text, chunk->text + chunk->size);
            chunk->text = chunk->storage.data();
            chunk->index = index++;
            chunk->out.size = 0;
            Task task{chunk.get(), std::promise<void>()};
            in_flight.push_back(InFlight{std::move(chunk), task.done.get_future()});
            {
                std::lock_guard<std::mutex> hold(queue.lock);
                queue.waiting.push_back(std::move(task));
            }
            queue.changed.notify_one();
        }
        if (in_flight.empty()) break;
        // After a failed write the chunks already queued still run, so that none waits forever
        // for its turn; their output is dropped.
        InFlight& oldest = in_flight.front();
        oldest.done.wait();
        if (!write_failed && !write_out(*oldest.chunk, output)) write_failed = true;
        pieces += oldest.chunk->pieces;
        spare.push_back(std::move(oldest.chunk));
        in_flight.pop_front();
    }
    {
        std::lock_guard<std::mutex> hold(queue.lock);
        queue.closed = true;
    }
    queue.changed.notify_all();
    for (std::thread& t : threads) t.join();
    return finish(pieces, write_failed, r.input);
}

}  // namespace

void run_in_turn(Turnstile& turnstile, std::size_t index, const std::function<void()>& step) {
    std::unique_lock<std::mutex> hold(turnstile.lock);
    turnstile.turned.wait(hold, [&] { return turnstile.next == index; });
    step();
    ++turnstile.next;
    hold.unlock();
    turnstile.turned.notify_all();
}

int run_chunks(std::FILE* input, std::FILE* output, int jobs, const std::function<void(Chunk&)>& convert) {
    BlockReader reader{input, std::make_unique<char[]>(READ_BUFFER_SIZE)};
    const int workers = std::min(jobs, MAX_WORKERS);
    return workers <= 1 ? run_serial(reader, output, convert) : run_parallel(reader, output, workers, convert);
}

int resolve_jobs(int jobs) { return jobs >= 1 ? jobs : default_conversion_jobs(); }

int default_conversion_jobs() {
    const char* text = std::getenv("QIV_JOBS");
    if (text != nullptr && *text != '\0') {
        char* end = nullptr;
        errno = 0;
        long n = std::strtol(text, &end, 10);
        if (errno == 0 && *end == '\0' && n >= 1 && n <= INT_MAX) return static_cast<int>(n);
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores >= 1 ? static_cast<int>(cores) : 1;
}
