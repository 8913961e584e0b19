// qivk angles, vector and line as a user runs them: the built qivk loads the built module.
// oneshot/NAME.args holds the arguments, one a line; NAME.expected what qivk printed on standard
// output and standard error and its exit status. QIV_UPDATE_GOLDEN=1 rewrites the .expected files.
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "session.h"

namespace fs = std::filesystem;

namespace {

fs::path cases_dir() { return fs::path(source_root()) / "tests" / "dialog" / "oneshot"; }

std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char ch : arg) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return out + "'";
}

// POSIX shell: the tool is tested where it is built for Linux.
std::string run_qivk(const std::vector<std::string>& args) {
    const fs::path capture = fs::temp_directory_path() / ("qiv_oneshot_" + std::to_string(std::random_device{}()));
    std::string command = quoted(QIVK_PATH);
    for (const std::string& arg : args) command += " " + quoted(arg);
    command += " >" + quoted(capture.string() + ".out") + " 2>" + quoted(capture.string() + ".err");
    // The module's system-log lines are not part of what is compared.
    const int status = std::system(("QIV_SYSLOG= " + command).c_str());
    std::string record = "=== stdout\n" + read_file(capture.string() + ".out") + "=== stderr\n" +
                         read_file(capture.string() + ".err") + "=== exit " +
                         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
    fs::remove(capture.string() + ".out");
    fs::remove(capture.string() + ".err");
    return record;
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
