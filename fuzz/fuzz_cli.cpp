// qivk's argument reading: the numbers of solve, angles and vector, and the machine of -m.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogue.h"
#include "cli.h"
#include "machine_row.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An argument never holds a NUL: the bytes up to the first one, as a heap block of their own.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    char* arg = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(arg, text.c_str(), text.size() + 1);

    double value = 12.5;
    if (parse_finite(arg, value)) {
        fuzz::check(std::isfinite(value), "parse_finite took a number that is not finite");
        fuzz::check(value == std::strtod(arg, nullptr), "parse_finite read another number than strtod");
    } else {
        fuzz::check(value == 12.5, "parse_finite failed but changed the value");
    }

    int row = -7;
    static const std::vector<MachineRow> rows = machine_rows(Catalogue{});
    if (find_machine(rows, arg, row)) fuzz::check(row >= 0 && row < BUILT_IN_MACHINE_COUNT, "find_machine gave a row outside the catalogue");
    else fuzz::check(row == -7, "find_machine failed but changed the row");
    std::free(arg);
    return 0;
}
