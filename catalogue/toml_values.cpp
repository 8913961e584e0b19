/*
 * Checks and converts the numbers a machines file holds, and writes texts and numbers in a form
 * TOML reads back.
 */
#include "toml_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "machines_file.h"

std::string number_problem(const toml::node& node, std::string_view unit, double& value) {
    if (const auto* f = node.as_floating_point()) value = f->get();
    else if (const auto* i = node.as_integer()) value = static_cast<double>(i->get());
    else return "must be a number";
    // -0 is the limit 0: kept signed, a row equal to a built-in one would be written as that
    // row's comment with "-0" in it.
    if (value == 0.0) value = 0.0;
    // TOML has inf and nan. The range test below would let nan through, as comparing it with
    // anything is false.
    if (!std::isfinite(value)) return "must be a finite number";
    if (std::fabs(value) > MACHINE_NUMBER_LIMIT)
        return "is beyond " + std::to_string(static_cast<long>(MACHINE_NUMBER_LIMIT)) + " " + std::string(unit);
    return {};
}

std::string toml_quoted(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Unsigned, so that UTF-8 bytes above 0x7F are not taken for control characters and pass
        // unchanged.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string toml_number(double value) {
    char text[64];
    // to_chars writes no terminating zero, hence result.ptr as the end. 90.0 comes out as "90", an
    // integer to TOML, which number_problem accepts as well.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
