// Not built yet.
#include <cstdio>

#include "commands.h"

int cmd_angles(int, char**) {
    std::fprintf(stderr, "qivk angles: not available in this build\n");
    return 2;
}
int cmd_vector(int, char**) {
    std::fprintf(stderr, "qivk vector: not available in this build\n");
    return 2;
}
int cmd_line(int, char**) {
    std::fprintf(stderr, "qivk line: not available in this build\n");
    return 2;
}
