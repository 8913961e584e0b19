// qiv_generate_input clsf|nc MEGABYTES PATH: a typical CLSF tool path or NC program of about
// that size, the same for every run, written line by line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "generate_input.h"

int main(int argc, char** argv) {
    const bool clsf = argc == 4 && std::strcmp(argv[1], "clsf") == 0;
    const bool nc = argc == 4 && std::strcmp(argv[1], "nc") == 0;
    char* end = nullptr;
    const double megabytes = argc == 4 ? std::strtod(argv[2], &end) : 0;
    if ((!clsf && !nc) || end == argv[2] || *end != '\0' || !(megabytes > 0)) {
        std::fprintf(stderr, "usage: qiv_generate_input clsf|nc MEGABYTES PATH\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "qiv_generate_input: cannot create %s\n", argv[3]);
        return 1;
    }
    InputGenerator g = make_generator(2024, false);
    const double bytes = megabytes * 1e6;
    for (double written = 0; written < bytes;) {
        const std::string line = clsf ? next_clsf_line(g) : next_nc_line(g);
        std::fwrite(line.data(), 1, line.size(), out);
        written += static_cast<double>(line.size());
    }
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "qiv_generate_input: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
