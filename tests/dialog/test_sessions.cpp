// Scripted dialog sessions compared byte for byte with their expected record: the listing window,
// every message box, the status line and the value fields as the session left them.
//
// sessions/NAME.script runs in a scratch folder that holds copies of data/; @DIR@ in the script
// stands for that folder, and the record names it @DIR@ again. QIV_UPDATE_GOLDEN=1 rewrites the
// .expected files instead of comparing.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "session.h"

namespace fs = std::filesystem;

namespace {

fs::path source_dir() { return fs::path(source_root()) / "tests" / "dialog"; }

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The CLSF header's date is the moment of the conversion.
void mask_dates(std::string& text) {
    const std::string key = "$$ Current date : ";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        std::size_t start = at + key.size();
        std::size_t end = text.find('\n', start);
        text.replace(start, (end == std::string::npos ? text.size() : end) - start, "@DATE@");
    }
}

std::string render(const Shown& shown) {
    std::string out = "=== listing\n" + shown.listing() + "\n";
    int n = 0;
    for (const std::string& box : shown.boxes()) out += "=== box " + std::to_string(++n) + "\n" + box;
    for (const std::string& status : shown.record.status_history) out += "=== status\n" + status + "\n";
    out += "=== fields\n";
    for (int f = 0; f < 9; ++f) {
        char line[64];
        std::snprintf(line, sizeof line, "REAL_%d %.8f\n", f, shown.field(f));
        out += line;
    }
    return out;
}

class Sessions : public testing::TestWithParam<std::string> {};

TEST_P(Sessions, match_expected) {
    const fs::path dir = source_dir() / "sessions";
    const fs::path scratch =
        fs::temp_directory_path() / ("qiv_dialog_" + GetParam() + "_" + std::to_string(std::random_device{}()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy(source_dir() / "data", scratch, fs::copy_options::recursive);

    std::string script = read_file((dir / (GetParam() + ".script")).string());
    replace_all(script, "@DIR@", scratch.string());
    // The dialog looks for its machines file in the scratch folder, as next to its dialog file.
    std::string actual = render(run_clean_dialog(script, {}, scratch.string() + "/"));
    replace_all(actual, scratch.string(), "@DIR@");
    mask_dates(actual);
    fs::remove_all(scratch);

    check_golden(actual, (dir / (GetParam() + ".expected")).string());
}

INSTANTIATE_TEST_SUITE_P(dialog, Sessions, testing::ValuesIn(case_names((source_dir() / "sessions").string(), ".script")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
