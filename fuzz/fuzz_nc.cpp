// The NC program conversion on any bytes.
#include <algorithm>

#include "fuzz_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Conversion c = fuzz::fuzz_conversion(convert_nc_program, convert_nc_stream, data, size);
    // Every piece ends in its annotation, and the piece's own line ends have become blanks.
    fuzz::check(std::count(c.output.begin(), c.output.end(), '\n') == c.count, "not one annotated line per piece");
    fuzz::check(c.output.find('\r') == std::string::npos, "a carriage return survived");
    return 0;
}
