// The pieces fgets would cut, read a byte at a time so that their true length is known (a NUL
// is a byte like any other), as the platform's text mode would serve them from an input opened
// in binary mode: where that text mode drops the CR of a CR LF (Windows), the CR is dropped here.
#ifndef QIV_REFERENCE_PIECES_H
#define QIV_REFERENCE_PIECES_H

#include <cstdio>

#include "convert_common.h"

// Reads the next piece into piece[0, size - 1) and ends it with a NUL; returns its length, 0 at
// the end of the input or on a read error.
inline std::size_t read_piece(char* piece, std::size_t size, std::FILE* input) {
    std::size_t n = 0;
    while (n < size - 1) {
        int c = std::getc(input);
        if (c == EOF) break;
        if (TEXT_MODE_DROPS_CR && c == '\r') {
            const int next = std::getc(input);
            if (next == '\n') c = next;
            else if (next != EOF) std::ungetc(next, input);
        }
        piece[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    piece[n] = '\0';
    return std::ferror(input) ? 0 : n;
}

#endif
