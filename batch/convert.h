// The two file converters: a CLSF file gets the angles of every motion record, an NC program the
// tool vector of every line. Both write an annotated copy and never touch the input.
#ifndef QIV_CONVERT_H
#define QIV_CONVERT_H

// Return codes besides the count of lines read.
inline constexpr int CONVERT_INPUT_FAILED = -1;
inline constexpr int CONVERT_OUTPUT_FAILED = -2;
inline constexpr int CONVERT_WRITE_FAILED = -3;

// A negative kinematic_type selects the spherical transform.
int convert_clsf_file(int kinematic_type, int direction, const char* input_path, const char* output_path);
int convert_nc_program(int kinematic_type, int direction, const char* input_path, const char* output_path);

#endif
