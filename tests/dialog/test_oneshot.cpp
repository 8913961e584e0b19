// qivk angles, vector and line as a user runs them: the built qivk loads the built module.
// oneshot/NAME.args holds the arguments, one a line; NAME.expected what qivk printed on standard
// output and standard error and its exit status. QIV_UPDATE_GOLDEN=1 rewrites the .expected files.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/golden.h"
#include "support/portable.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

fs::path cases_dir() { return support::source_dir() / "tests" / "dialog" / "oneshot"; }

std::string run_qivk(const std::vector<std::string>& args) {
    // The module's system-log lines are not part of what is compared.
    portable::set_env("QIV_SYSLOG", "");
    const support::Outcome r = support::run_program(QIVK_PATH, args);
    return "=== stdout\n" + r.out + "=== stderr\n" + r.err + "=== exit " + std::to_string(r.status) + "\n";
}

class OneShot : public testing::TestWithParam<std::string> {};

TEST_P(OneShot, prints_what_the_listing_received) {
    std::vector<std::string> args;
    std::istringstream lines(support::read_bytes(cases_dir() / (GetParam() + ".args")));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    const std::string actual = run_qivk(args);
    support::check_golden(actual, cases_dir() / (GetParam() + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(qivk, OneShot, testing::ValuesIn(support::case_names(cases_dir(), ".args")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
