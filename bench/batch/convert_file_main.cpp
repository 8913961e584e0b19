// qiv_convert_file clsf|nc [--reference] KINEMATIC_TYPE INPUT OUTPUT: one conversion through the
// library's path functions (threads from QIV_JOBS), or through the plain formulation; prints
// the count of lines. For timing whole processes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    const int type = std::atoi(argv[first]);
    const char* input = argv[first + 1];
    const char* output = argv[first + 2];
    int lines = 0;
    if (clsf) lines = reference ? reference_convert_clsf_file(type, 1, input, output) : convert_clsf_file(type, 1, input, output);
    else lines = reference ? reference_convert_nc_program(type, 0, input, output) : convert_nc_program(type, 0, input, output);
    if (lines < 0) return 1;
    std::printf("%d\n", lines);
    return 0;
}
