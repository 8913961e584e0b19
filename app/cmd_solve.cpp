// Not built yet.
#include <cstdio>

#include "commands.h"

int cmd_solve(int, char**) {
    std::fprintf(stderr, "qivk solve: not available in this build\n");
    return 2;
}
