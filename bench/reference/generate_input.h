// Generated CLSF files and NC programs, the same for every run of a seed: typical ones for
// measuring, and ones that mix in every odd kind of line the converters must read exactly as
// the plain formulation does.
#ifndef QIV_GENERATE_INPUT_H
#define QIV_GENERATE_INPUT_H

#include <cstdint>
#include <string>

struct InputGenerator {
    std::uint64_t state;  // of the random sequence
    bool odd_lines;       // mix in the odd kinds of line
    long long line;       // lines generated so far
};

InputGenerator make_generator(std::uint64_t seed, bool odd_lines);

// The next line, with its line end (an odd one may have CR LF, or none at the very end of a
// file, which the caller decides by cutting it off).
std::string next_clsf_line(InputGenerator& g);
std::string next_nc_line(InputGenerator& g);

// A whole input of about bytes bytes; odd inputs end without a line end.
std::string generate_clsf(std::uint64_t seed, bool odd_lines, std::size_t bytes);
std::string generate_nc(std::uint64_t seed, bool odd_lines, std::size_t bytes);

#endif
