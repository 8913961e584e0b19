// One conversion run three ways, from a file and from a stream on several threads and from a
// stream on one: the first byte picks the model and the direction, the rest is the file. All
// must agree with each other and with the pieces fgets makes of the bytes.
#ifndef QIV_FUZZ_CONVERT_H
#define QIV_FUZZ_CONVERT_H

#include <cstdio>
#include <string>

#include "convert.h"
#include "convert_common.h"
#include "fuzz_support.h"

namespace fuzz {

using path_converter = int (*)(int, int, const char*, const char*);
using stream_converter = int (*)(int, int, std::FILE*, std::FILE*);
using jobs_converter = int (*)(int, int, std::FILE*, std::FILE*, int);

// Threads for the conversions that take the default (QIV_JOBS); the fuzz build's chunks are a
// few pieces long, so that short inputs run the threaded path.
inline void use_threads() { setenv("QIV_JOBS", "3", 1); }

struct Conversion {
    int count;
    std::string output;
};

template <typename Convert>
Conversion convert_stream(Convert convert, int type, int direction, const std::uint8_t* data, std::size_t size) {
    // fmemopen refuses an empty buffer on some C libraries.
    std::FILE* in = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    check(in != nullptr, "cannot open the input stream");
    char* bytes = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&bytes, &length);
    check(out != nullptr, "cannot open the output stream");
    int count = convert(type, direction, in, out);
    std::fclose(in);
    std::fclose(out);
    Conversion result{count, std::string(bytes, length)};
    std::free(bytes);
    return result;
}

inline Conversion convert_files(path_converter convert, int type, int direction, const std::uint8_t* data,
                                std::size_t size) {
    const std::string input = scratch_file("input");
    const std::string output = scratch_file("input.log");
    write_file(input, data, size);
    int count = convert(type, direction, input.c_str(), output.c_str());
    check(read_file(input) == std::string(reinterpret_cast<const char*>(data), size), "the input was modified");
    return {count, read_file(output)};
}

// Returns the agreed conversion for the target's own checks.
inline Conversion fuzz_conversion(path_converter by_path, stream_converter by_stream, jobs_converter by_jobs,
                                  const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {0, {}};
    // Models -2..9: the nine, the spherical transform (any negative) and a number without a model.
    const int type = data[0] % 12 - 2;
    const int direction = data[0] / 12 % 3;
    ++data;
    --size;
    Conversion streamed = convert_stream(by_stream, type, direction, data, size);
    Conversion filed = convert_files(by_path, type, direction, data, size);
    Conversion serial = convert_stream([by_jobs](int t, int d, std::FILE* in, std::FILE* out) { return by_jobs(t, d, in, out, 1); },
                                       type, direction, data, size);
    check(streamed.count == piece_count(data, size, LINE_PIECE_SIZE), "count is not the number of pieces read");
    check(filed.count == streamed.count, "the path and stream forms count differently");
    check(filed.output == streamed.output, "the path and stream forms write different copies");
    check(serial.count == streamed.count && serial.output == streamed.output, "one thread and several write different copies");
    return streamed;
}

}  // namespace fuzz

#endif
