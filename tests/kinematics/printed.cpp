/*
 * Turns numeric test expectations into text comparisons, so a test can state a result exactly as a
 * table prints it. The single-value check pads the expected text, prints the value to the same
 * number of decimals and compares the strings. The slot and axis checks call it for each of their
 * values and gather the mismatches into one failure message. No state is kept between calls.
 */
#include "printed.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int MIN_DECIMALS = 8;

// The buffer has room for the largest double, which prints 309 digits before the point, plus sign,
// point and about 200 decimals.
std::string with_decimals(double value, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

::testing::AssertionResult prints_as(double value, const char* expected) {
    std::string want = expected;
    const std::size_t point = want.find('.');
    int shown = 0;
    if (point == std::string::npos) {
        want += '.';
    } else {
        shown = static_cast<int>(want.size() - point - 1);
    }
    // "0.6" shows one decimal, so it gains seven zeros and is compared as "0.60000000";
    // "0.707106791" shows nine and raises the precision to nine. A tiny negative value prints as
    // "-0.00000000" and so fails against "0".
    const int decimals = std::max(MIN_DECIMALS, shown);
    want.append(static_cast<std::size_t>(decimals - shown), '0');
    const std::string got = with_decimals(value, decimals);
    if (got == want) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "printed " << got << ", expected " << want;
}

::testing::AssertionResult slots_print_as(const AngleSet& angles, const SlotTexts& expected) {
    static const char* const names[12] = {"A1", "B1", "C1", "A2", "B2", "C2",
                                          "A3", "B3", "C3", "A4", "B4", "C4"};
    std::string message;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        // A null entry stands for "0", which lets callers name just the slots they expect to be
        // non-zero.
        const ::testing::AssertionResult slot = prints_as(angles.slot[n], expected[n] ? expected[n] : "0");
        if (!slot) {
            message += std::string(" ") + names[n] + ": " + slot.message() + ";";
        }
    }
    if (message.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << message;
}

::testing::AssertionResult axis_prints_as(const ToolAxis& axis, const char* i, const char* j, const char* k) {
    // All three are compared before deciding, so one failure reports each wrong component.
    const ::testing::AssertionResult ri = prints_as(axis.i, i);
    const ::testing::AssertionResult rj = prints_as(axis.j, j);
    const ::testing::AssertionResult rk = prints_as(axis.k, k);
    if (ri && rj && rk) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "axis " << describe(axis) << ":" << (ri ? "" : " i ")
                                         << (ri ? "" : ri.message()) << (rj ? "" : " j ")
                                         << (rj ? "" : rj.message()) << (rk ? "" : " k ")
                                         << (rk ? "" : rk.message());
}

// Seventeen significant digits identify a double uniquely, so 1.0000005 and 1 stay apart in
// failure messages.
std::string describe(const ToolAxis& axis) {
    char text[160];
    std::snprintf(text, sizeof text, "(%.17g, %.17g, %.17g)", axis.i, axis.j, axis.k);
    return text;
}
