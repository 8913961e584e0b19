// What the two record readers share: line numbers of line pieces, and a record's text. Internal to
// batch/.
#ifndef QIV_RECORD_READING_H
#define QIV_RECORD_READING_H

#include <cstddef>
#include <string_view>

#include "chunks.h"
#include "convert_common.h"

// A piece belongs to the line after those the pieces before it ended: only a piece that ends in
// LF closes its line, so a long line's later pieces share its number.
struct PieceLines {
    long ended = 0;          // lines closed so far
    bool open = false;       // the last piece left its line open
    long line() const { return ended + 1; }
    void count(const char* piece, std::size_t length) {
        open = piece[length - 1] != '\n';
        if (!open) ++ended;
    }
    // The pieces of lines counted from a fresh start, taken in after these.
    void follow(const PieceLines& later) {
        ended += later.ended;
        open = later.open;
    }
};

// The text a piece's words are read from (everything before its first NUL), without its line end.
inline std::string_view record_text(const char* piece, std::size_t text_length) {
    std::string_view text(piece, text_length);
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    }
    return text;
}

// Nothing is written while records are read: the pieces go through run_chunks with the input as
// its output, and every chunk's output stays empty (a write of no bytes leaves a stream as it is).
// The buffer is allocated all the same, so that the writer never hands on a null pointer.
inline void keep_output_empty(ChunkBase& chunk) {
    output_room(chunk.out, 1);
    chunk.out.size = 0;
}

#endif
