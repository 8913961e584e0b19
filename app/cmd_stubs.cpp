// Commands not built yet. Each moves to a file of its own when it is built.
#include <cstdio>

#include "commands.h"

namespace {
int not_yet(const char* name) {
    std::fprintf(stderr, "qivk %s: not available in this build\n", name);
    return 2;
}
}  // namespace

int cmd_machines(int, char**) { return not_yet("machines"); }
int cmd_solve(int, char**) { return not_yet("solve"); }
int cmd_clsf(int, char**) { return not_yet("clsf"); }
int cmd_nc(int, char**) { return not_yet("nc"); }
int cmd_dialog(int, char**) { return not_yet("dialog"); }
