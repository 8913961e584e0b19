// The plain formulation of the two conversions: one fgets piece at a time, "%lf" for the numbers
// (as glibc's sscanf reads them, on every platform), fprintf for the annotations. The benchmarks
// measure the product against it, and the differential tests hold the product's output to it
// byte for byte.
#ifndef QIV_REFERENCE_CONVERT_H
#define QIV_REFERENCE_CONVERT_H

#include <cstdio>

// Same arguments, return codes and messages as convert_clsf_file / convert_nc_program.
int reference_convert_clsf_file(int kinematic_type, int direction, const char* input_path, const char* output_path);
int reference_convert_nc_program(int kinematic_type, int direction, const char* input_path, const char* output_path);

int reference_convert_clsf_stream(int kinematic_type, int direction, std::FILE* input, std::FILE* output);
int reference_convert_nc_stream(int kinematic_type, int direction, std::FILE* input, std::FILE* output);

#endif
