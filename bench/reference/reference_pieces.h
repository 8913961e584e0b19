// fgets as the platform's text mode would serve it from an input opened in binary mode: where
// that text mode drops the CR of a CR LF (Windows), the CR is dropped here, one byte at a time.
#ifndef QIV_REFERENCE_PIECES_H
#define QIV_REFERENCE_PIECES_H

#include <cstdio>

#include "convert_common.h"

inline char* read_piece(char* piece, int size, std::FILE* input) {
    if (!TEXT_MODE_DROPS_CR) return std::fgets(piece, size, input);
    int n = 0;
    while (n < size - 1) {
        int c = std::getc(input);
        if (c == EOF) break;
        if (c == '\r') {
            const int next = std::getc(input);
            if (next == '\n') c = next;
            else if (next != EOF) std::ungetc(next, input);
        }
        piece[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    piece[n] = '\0';
    return n > 0 && !std::ferror(input) ? piece : nullptr;
}

#endif
