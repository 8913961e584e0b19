// The stand-in host's readers of outside text (action scripts and the dialog file) on what the
// fuzzers found: a NUL inside a number ended the C text and let the number through.
#include <gtest/gtest.h>

#include <string>

#include "standin.h"
#include "support/files.h"
#include "support/scratch.h"

namespace {

TEST(standin_readers, number_with_a_nul_inside_is_no_number) {
    standin::Action action;
    std::string error;
    EXPECT_EQ(standin::parse_action(std::string("list 2\0", 7), action, error), standin::ParseResult::error);
    EXPECT_EQ(standin::parse_action(std::string("set TYPE 1\0" "0", 12), action, error), standin::ParseResult::error);
    EXPECT_EQ(standin::parse_action("list 2", action, error), standin::ParseResult::action);
    EXPECT_EQ(action.number, 2);
}

TEST(standin_readers, dialog_file_value_with_a_nul_inside_is_malformed) {
    const support::Scratch dir;
    // Not "nul.dlg": on Windows NUL is the null device, whatever extension follows it.
    const std::string path = dir.file("value.dlg");
    const std::string good = "dialog T\nreal REAL_0 1 0.5 A\n";
    std::string bad = "dialog T\nreal REAL_0 1 0.5";
    bad += '\0';
    bad += "9 A\n";
    for (const std::string& text : {bad, good}) {
        support::write_bytes(path, text);
        standin::DialogState dialog;
        std::string error;
        bool read = standin::read_dialog_file(path, dialog, error);
        EXPECT_EQ(read, text == good) << error;
        if (!read) {
            EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        }
    }
}

}  // namespace
