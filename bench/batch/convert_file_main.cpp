// qiv_convert_file clsf|nc [--reference] KINEMATIC_TYPE INPUT OUTPUT: one conversion through the
// library's path functions (threads from QIV_JOBS), or through the plain formulation; prints
// the count of lines. For timing whole processes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <thread>

#include "convert.h"
#include "reference_convert.h"

int main(int argc, char** argv) {
    const bool reference = argc == 6 && std::strcmp(argv[2], "--reference") == 0;
    const int first = reference ? 3 : 2;
    const bool clsf = argc == first + 3 && std::strcmp(argv[1], "clsf") == 0;
    const bool nc = argc == first + 3 && std::strcmp(argv[1], "nc") == 0;
    if (!clsf && !nc) {
        std::fprintf(stderr, "usage: qiv_convert_file clsf|nc [--reference] KINEMATIC_TYPE INPUT OUTPUT\n");
        return 2;
    }
    ConversionOptions options;
    options.kinematic_type = std::atoi(argv[first]);
    options.direction = clsf ? 1 : 0;
    const char* jobs = std::getenv("QIV_JOBS");
    options.jobs = jobs != nullptr && std::atoi(jobs) >= 1 ? std::atoi(jobs) : static_cast<int>(std::thread::hardware_concurrency());
    options.date_text = "Thu Jan  1 00:00:00 1970";  // what is timed is the conversion, not the clock
    const char* input = argv[first + 1];
    const char* output = argv[first + 2];
    ConversionResult result;
    if (clsf) result = reference ? reference_convert_clsf_file(options, input, output) : convert_clsf_file(options, input, output);
    else result = reference ? reference_convert_nc_program(options, input, output) : convert_nc_program(options, input, output);
    if (result.status != ConversionStatus::done) return 1;
    std::printf("%d\n", result.lines);
    return 0;
}
