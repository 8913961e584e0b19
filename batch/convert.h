// The two file converters: a CLSF file gets the angles of every motion record, an NC program the
// tool vector of every line. Both stream an annotated copy and never touch the input.
#ifndef QIV_CONVERT_H
#define QIV_CONVERT_H

#include <cstdio>

// Return codes besides the count of lines read.
inline constexpr int CONVERT_INPUT_FAILED = -1;   // input cannot be opened or read
inline constexpr int CONVERT_OUTPUT_FAILED = -2;  // output cannot be opened (or is the input)
inline constexpr int CONVERT_WRITE_FAILED = -3;   // writing or closing the output failed

// Path forms, as the dialog's file mode calls them, with paths in the module's form
// (open_host_path). The input is read in binary mode, as the stream forms want it; the output is
// written in text mode. Every failure is described on standard error in Windows-1251 and an
// output written in part stays. A negative kinematic_type selects the spherical transform. They
// run on default_conversion_jobs() threads.
int convert_clsf_file(int kinematic_type, int direction, const char* input_path, const char* output_path);
int convert_nc_program(int kinematic_type, int direction, const char* input_path, const char* output_path);

// Stream forms, for callers that open (and report on) the files themselves, the input in binary
// mode (where the text mode drops the CR of CR LF, the converters do that themselves). They
// neither close the streams nor write messages; the output is flushed. Return the count of lines read,
// CONVERT_INPUT_FAILED on a read error or CONVERT_WRITE_FAILED on a write error.
int convert_clsf_stream(int kinematic_type, int direction, std::FILE* input, std::FILE* output);
int convert_nc_stream(int kinematic_type, int direction, std::FILE* input, std::FILE* output);

// The same on jobs threads: 1 converts on the calling thread, more split the input into chunks
// converted side by side (the output is the same byte for byte), 0 or less takes
// default_conversion_jobs().
int convert_clsf_file_jobs(int kinematic_type, int direction, const char* input_path, const char* output_path, int jobs);
int convert_nc_program_jobs(int kinematic_type, int direction, const char* input_path, const char* output_path, int jobs);
int convert_clsf_stream_jobs(int kinematic_type, int direction, std::FILE* input, std::FILE* output, int jobs);
int convert_nc_stream_jobs(int kinematic_type, int direction, std::FILE* input, std::FILE* output, int jobs);

// Opens a path as the module names it, in Windows' form: elsewhere each backslash is taken as the
// separator, as the stand-in host takes the paths it is given. fopen's arguments and result.
std::FILE* open_host_path(const char* path, const char* mode);

// The environment variable QIV_JOBS when it holds an integer of 1 or more, else the number of
// cores.
int default_conversion_jobs();

#endif
