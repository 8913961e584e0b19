// Not built yet.
#include <cstdio>

#include "commands.h"

int cmd_clsf(int, char**) {
    std::fprintf(stderr, "qivk clsf: not available in this build\n");
    return 2;
}
int cmd_nc(int, char**) {
    std::fprintf(stderr, "qivk nc: not available in this build\n");
    return 2;
}
