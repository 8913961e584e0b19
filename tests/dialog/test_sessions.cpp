// Scripted dialog sessions compared byte for byte with their expected record: the listing window,
// every message box, the status line and the value fields as the session left them.
//
// sessions/NAME.script runs in a scratch folder that holds copies of data/; @DIR@ in the script
// stands for that folder, and the record names it @DIR@ again. QIV_UPDATE_GOLDEN=1 rewrites the
// .expected files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "session.h"
#include "support/files.h"
#include "support/golden.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

fs::path cases_dir() { return support::source_dir() / "tests" / "dialog"; }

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
    const fs::path dir = cases_dir() / "sessions";
    const support::Scratch scratch("dialog_" + GetParam());
    fs::copy(cases_dir() / "data", scratch.path, fs::copy_options::recursive);

    std::string script = support::read_bytes(dir / (GetParam() + ".script"));
    replace_all(script, "@DIR@", scratch.path.string());
    // The dialog looks for its machines file in the scratch folder, as next to its dialog file.
    std::string actual = render(run_clean_dialog(script, {}, scratch.path.string() + "/"));
    replace_all(actual, scratch.path.string(), "@DIR@");
    mask_dates(actual);

    support::check_golden(actual, dir / (GetParam() + ".expected"));
}

INSTANTIATE_TEST_SUITE_P(dialog, Sessions, testing::ValuesIn(support::case_names(cases_dir() / "sessions", ".script")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
