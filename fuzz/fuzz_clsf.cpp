// The CLSF conversion on any bytes.
#include <cstring>

#include "fuzz_convert.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A fixed date line, so that the two forms write the same bytes.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    fuzz::use_threads();
    return 0;
}

// The first input byte is spent on choosing model and direction, so a one-byte input still
// converts an empty file and its copy needs header and trailer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Conversion c = fuzz::fuzz_conversion(convert_clsf_file, convert_clsf_stream, convert_clsf_stream_jobs, data, size);
    // With no bytes at all no converter ran and the output is empty, so the checks below would
    // fail.
    if (size == 0) return 0;
    // The date is the SOURCE_DATE_EPOCH value set above, written in UTC; the two must change
    // together.
    static constexpr const char* header = "$$ Current date : Tue Nov 14 22:13:20 2023\n$$ Machine ";
    static constexpr const char* separator = "$$ =====================================================================\n";
    fuzz::check(c.output.compare(0, std::strlen(header), header) == 0, "the copy does not start with the header");
    // The size test comes first: on a shorter output the subtraction would wrap and compare would
    // throw.
    fuzz::check(c.output.size() >= std::strlen(separator) &&
                    c.output.compare(c.output.size() - std::strlen(separator), std::string::npos, separator) == 0,
                "the copy does not end with the trailer");
    return 0;
}
