// Not built yet.
#include <cstdio>

#include "commands.h"

int cmd_dialog(int, char**) {
    std::fprintf(stderr, "qivk dialog: not available in this build\n");
    return 2;
}
