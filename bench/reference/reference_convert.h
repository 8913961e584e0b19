// The plain formulation of the two conversions: one piece at a time (cut as fgets cuts them, read
// with getc and copied whole with fwrite), sscanf("%lf") for the numbers, fprintf for the
// annotations. The benchmarks
// measure the product against it, and the differential tests hold the product's output to it
// byte for byte.
#ifndef QIV_REFERENCE_CONVERT_H
#define QIV_REFERENCE_CONVERT_H

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "convert.h"

#include "fast_numbers.h"

// sscanf's "%lf" on glibc. MinGW's sscanf rounds long decimals wrongly, so there the same reading
// comes from scan_number, which stops where glibc's "%lf" stops and takes the value from strtod.
inline bool reference_read_numbers(const char* text, double* values, int count) {
#if defined(_WIN32)
    for (int n = 0; n < count; ++n)
        if ((text = scan_number(text, values[n])) == nullptr) return false;
    return true;
#else
    if (count == 1) return std::sscanf(text, "%lf", values) == 1;
    return count == 6 && std::sscanf(text, "%lf %lf %lf %lf %lf %lf", &values[0], &values[1], &values[2], &values[3],
                                     &values[4], &values[5]) == 6;
#endif
}

// A finite number read as above; a value that is not finite counts as no number.
inline bool reference_read_finite(const char* text, double& value) {
    double read = 0;
    if (!reference_read_numbers(text, &read, 1) || !std::isfinite(read)) return false;
    value = read;
    return true;
}

// Same arguments and results as convert_clsf_file / convert_nc_program and their stream forms;
// they always run on one thread.
ConversionResult reference_convert_clsf_file(const ConversionOptions& options, const std::filesystem::path& input_path,
                                             const std::filesystem::path& output_path);
ConversionResult reference_convert_nc_program(const ConversionOptions& options, const std::filesystem::path& input_path,
                                              const std::filesystem::path& output_path);

// One piece read the plain way, for the tests of the product's record readers: the six numbers
// of a motion record (false when the piece is none), and an NC piece's mode, angles and open
// comment, which carry over from piece to piece (previous holds the angles after the piece);
// length is the piece's whole length, NULs included.
bool reference_read_motion_record(const char* piece, double* fields);
struct ReferenceNcState {
    double mode = 90;  // G90
    double current[3] = {0, 0, 0};
    double previous[3] = {0, 0, 0};
    int comment = 0;  // none; 1 inside "( ... )", 2 behind ';'
};
void reference_read_nc_angles(ReferenceNcState& state, const char* piece, std::size_t length);

ConversionResult reference_convert_clsf_stream(const ConversionOptions& options, std::FILE* input, std::FILE* output);
ConversionResult reference_convert_nc_stream(const ConversionOptions& options, std::FILE* input, std::FILE* output);

#endif
