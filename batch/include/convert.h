// The two file converters: a CLSF file gets the angles of every motion record, an NC program the
// tool vector of every line. Both stream an annotated copy and never touch the input. They read
// no settings and print nothing: the caller hands them what they need and words the outcome.
#ifndef QIV_CONVERT_H
#define QIV_CONVERT_H

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

struct ConversionOptions {
    int kinematic_type = 0;  // a model number; a negative one selects the spherical transform
    int direction = 1;
    // Threads: 1 (or less) converts on the calling thread, more split the input into chunks
    // converted side by side; the copy is the same byte for byte.
    int jobs = 1;
    std::string date_text;  // the CLSF header's date, without a line end
};

enum class ConversionStatus {
    done,
    input_unreadable,   // cannot be opened, or reading it failed
    output_unopenable,  // cannot be opened for writing, or is the input under some name
    write_failed,       // writing, flushing or closing the output failed
};

struct ConversionResult {
    ConversionStatus status = ConversionStatus::done;
    int lines = 0;  // line pieces read; 0 unless done
    bool operator==(const ConversionResult&) const = default;
};

// Path forms, with the platform's own paths. The input is read in binary mode, the output
// written in text mode; an output written in part stays.
ConversionResult convert_clsf_file(const ConversionOptions& options, const std::filesystem::path& input_path,
                                   const std::filesystem::path& output_path);
ConversionResult convert_nc_program(const ConversionOptions& options, const std::filesystem::path& input_path,
                                    const std::filesystem::path& output_path);

// The input as the path forms open it, in binary mode: null when it cannot be opened, or when
// its first read fails (some systems open a folder for reading and fail only then).
std::FILE* open_conversion_input(const std::filesystem::path& input_path);

// Stream forms, the input opened in binary mode (where the text mode drops the CR of CR LF, the
// converters do that themselves). They close neither stream; the output is flushed. Never
// output_unopenable.
ConversionResult convert_clsf_stream(const ConversionOptions& options, std::FILE* input, std::FILE* output);
ConversionResult convert_nc_stream(const ConversionOptions& options, std::FILE* input, std::FILE* output);

// The UTC calendar of t seconds after 1970 as gmtime gives it on glibc, for every year an int
// holds; false beyond. Windows' gmtime refuses times before 1970 and after the year 3000.
bool utc_calendar(long long t, std::tm& tm);

// ctime's text of tm (C's asctime layout) without its line end, with a year of any width; empty
// when tm names no weekday or month.
std::string ctime_text(const std::tm& tm);

#endif
