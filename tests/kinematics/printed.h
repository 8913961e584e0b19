// Comparing results with the digits a table prints.
#ifndef QIV_TESTS_PRINTED_H
#define QIV_TESTS_PRINTED_H

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kinematics.h"

// Formats like the tables: "%.8f", or as many decimals as the expected text shows if more.
// Text comparison also pins the sign of zero: "-0" expects a negative zero.
::testing::AssertionResult prints_as(double value, const char* expected);

// Expected texts of the twelve AngleSet slots; a slot left empty must print as (positive) 0.
using SlotTexts = std::array<const char*, 12>;

::testing::AssertionResult slots_print_as(const AngleSet& angles, const SlotTexts& expected);
::testing::AssertionResult axis_prints_as(const ToolAxis& axis, const char* i, const char* j, const char* k);

std::string describe(const ToolAxis& axis);

#endif
