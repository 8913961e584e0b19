#include <cerrno>

#include "whole_file.h"

#if !defined(_WIN32)
#include <sys/uio.h>
#include <unistd.h>
#endif

namespace files {

namespace {

bool write_through_stream(std::FILE* stream, const Piece* pieces, int count) {
    for (int n = 0; n < count; ++n)
        if (std::fwrite(pieces[n].data, 1, pieces[n].size, stream) != pieces[n].size) return false;
    return true;
}

}  // namespace

bool write_gathered(std::FILE* stream, const Piece* pieces, int count) {
#if !defined(_WIN32)
    const int file = fileno(stream);
    if (file < 0) return write_through_stream(stream, pieces, count);  // a stream in memory
    constexpr int MAX_PARTS = 64;
    iovec parts[MAX_PARTS];
    bool flushed = false;
    for (int next = 0; next < count;) {
        int end = 0;
        for (; next < count && end < MAX_PARTS; ++next)
            if (pieces[next].size > 0) parts[end++] = {const_cast<char*>(pieces[next].data), pieces[next].size};
        // Nothing to write leaves the stream alone: a reading run hands its input as the output.
        if (end == 0) continue;
        if (!flushed && std::fflush(stream) != 0) return false;
        flushed = true;
        for (int first = 0; first < end;) {
            const ssize_t written = ::writev(file, parts + first, end - first);
            if (written < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            // A pipe may take part of it: go on behind what it took.
            for (std::size_t left = static_cast<std::size_t>(written); left > 0 && first < end;) {
                if (left < parts[first].iov_len) {
                    parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
                    parts[first].iov_len -= left;
                    left = 0;
                } else {
                    left -= parts[first++].iov_len;
                }
            }
        }
    }
    return true;
#else
    return write_through_stream(stream, pieces, count);
#endif
}

}  // namespace files
