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

using path_converter = ConversionResult (*)(const ConversionOptions&, const std::filesystem::path&, const std::filesystem::path&);
using stream_converter = ConversionResult (*)(const ConversionOptions&, std::FILE*, std::FILE*);

// Threads of the threaded conversions; the fuzz build's chunks are a few pieces long, so that
// short inputs run the threaded path.
inline constexpr int THREADS = 3;
// A fixed date line, so that the forms write the same bytes.
inline constexpr const char* DATE_TEXT = "Tue Nov 14 22:13:20 2023";

struct Conversion {
    int count;
    std::string output;
};

inline Conversion convert_stream(stream_converter convert, const ConversionOptions& options, const std::uint8_t* data,
                                 std::size_t size) {
    // fmemopen refuses an empty buffer on some C libraries.
    std::FILE* in = size > 0 ? fmemopen(const_cast<std::uint8_t*>(data), size, "rb") : std::fopen("/dev/null", "rb");
    check(in != nullptr, "cannot open the input stream");
    char* bytes = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&bytes, &length);
    check(out != nullptr, "cannot open the output stream");
    const ConversionResult r = convert(options, in, out);
    const int count = r.status == ConversionStatus::done ? r.lines : -1;
    std::fclose(in);
    std::fclose(out);
    Conversion result{count, std::string(bytes, length)};
    std::free(bytes);
    return result;
}

inline Conversion convert_files(path_converter convert, const ConversionOptions& options, const std::uint8_t* data,
                                std::size_t size) {
    const std::string input = scratch_file("input");
    const std::string output = scratch_file("input.log");
    write_file(input, data, size);
    const ConversionResult r = convert(options, input, output);
    const int count = r.status == ConversionStatus::done ? r.lines : -1;
    check(read_file(input) == std::string(reinterpret_cast<const char*>(data), size), "the input was modified");
    return {count, read_file(output)};
}

// Returns the agreed conversion for the target's own checks.
inline Conversion fuzz_conversion(path_converter by_path, stream_converter by_stream, const std::uint8_t* data,
                                  std::size_t size) {
    if (size == 0) return {0, {}};
    // Models -2..9: the nine, the spherical transform (any negative) and a number without a model.
    ConversionOptions options;
    options.kinematic_type = data[0] % 12 - 2;
    options.direction = data[0] / 12 % 3;
    options.jobs = THREADS;
    options.date_text = DATE_TEXT;
    ++data;
    --size;
    Conversion streamed = convert_stream(by_stream, options, data, size);
    Conversion filed = convert_files(by_path, options, data, size);
    options.jobs = 1;
    Conversion serial = convert_stream(by_stream, options, data, size);
    check(streamed.count == piece_count(data, size, LINE_PIECE_SIZE), "count is not the number of pieces read");
    check(filed.count == streamed.count, "the path and stream forms count differently");
    check(filed.output == streamed.output, "the path and stream forms write different copies");
    check(serial.count == streamed.count && serial.output == streamed.output, "one thread and several write different copies");
    return streamed;
}

}  // namespace fuzz

#endif
