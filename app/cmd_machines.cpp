// Not built yet.
#include <cstdio>

#include "commands.h"

int cmd_machines(int, char**) {
    std::fprintf(stderr, "qivk machines: not available in this build\n");
    return 2;
}
