// The CLSF conversion on any bytes.
#include <cstring>

#include "fuzz_convert.h"

// Runs the path and stream converters through fuzz_conversion, which compares their results, then
// checks that the agreed copy is framed by its header and closing separator.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Conversion c = fuzz::fuzz_conversion(convert_clsf_file, convert_clsf_stream, data, size);
    // No conversion ran, so the output is empty and would fail both checks.
    if (size == 0) return 0;
    // The date must equal DATE_TEXT.
    static constexpr const char* header = "$$ Current date : Tue Nov 14 22:13:20 2023\n$$ Machine ";
    static constexpr const char* separator = "$$ =====================================================================\n";
    fuzz::check(c.output.compare(0, std::strlen(header), header) == 0, "the copy does not start with the header");
    // The length test comes first because the unsigned subtraction would wrap on a shorter copy.
    fuzz::check(c.output.size() >= std::strlen(separator) &&
                    c.output.compare(c.output.size() - std::strlen(separator), std::string::npos, separator) == 0,
                "the copy does not end with the trailer");
    return 0;
}
