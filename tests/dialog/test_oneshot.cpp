// qivk angles, vector and line as a user runs them: the built qivk loads the built module.
// oneshot/NAME.args holds the arguments, one a line; NAME.expected what qivk printed on standard
// output and standard error and its exit status. QIV_UPDATE_GOLDEN=1 rewrites the .expected files.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/portable.h"
#include "session.h"

namespace fs = std::filesystem;

namespace {

fs::path cases_dir() { return fs::path(source_root()) / "tests" / "dialog" / "oneshot"; }

std::string run_qivk(const std::vector<std::string>& args) {
    // The module's system-log lines are not part of what is compared.
    portable::set_env("QIV_SYSLOG", "");
    const portable::Outcome r = portable::run_program(QIVK_PATH, args);
    return "=== stdout\n" + r.out + "=== stderr\n" + r.err + "=== exit " + std::to_string(r.status) + "\n";
}

class OneShot : public testing::TestWithParam<std::string> {};

TEST_P(OneShot, prints_what_the_listing_received) {
    std::vector<std::string> args;
    std::istringstream lines(read_file((cases_dir() / (GetParam() + ".args")).string()));
    for (std::string line; std::getline(lines, line);) args.push_back(line);
    const std::string actual = run_qivk(args);
    check_golden(actual, (cases_dir() / (GetParam() + ".expected")).string());
}

INSTANTIATE_TEST_SUITE_P(qivk, OneShot, testing::ValuesIn(case_names(cases_dir().string(), ".args")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
