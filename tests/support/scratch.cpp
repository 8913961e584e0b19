#include "scratch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <system_error>

#include "portable.h"

namespace support {

namespace {

std::string current_test_name() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return "test";
    return std::string(info->test_suite_name()) + "_" + info->name();
}

// Letters, digits and '_' only: a parameterised test's name holds '/', which would make the
// folder a subfolder of one that nobody removes.
std::string folder_word(std::string_view text) {
    std::string word;
    for (char c : text.substr(0, 80)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        word += plain ? c : '_';
    }
    return word;
}

}  // namespace

Scratch::Scratch(std::string_view label) {
    static std::atomic<unsigned> serial{0};
    const std::string stem = "qiv_" + folder_word(label.empty() ? current_test_name() : label) + "_" +
                             std::to_string(portable::process_id()) + "_";
    const std::filesystem::path temp = std::filesystem::temp_directory_path();
    // The process id keeps parallel tests apart; the serial keeps this process's folders apart, and
    // skips what a crashed run of the same id left.
    for (;;) {
        path = temp / (stem + std::to_string(++serial));
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) return;
        if (error) {
            ADD_FAILURE() << "cannot create the scratch folder " << path << ": " << error.message();
            return;
        }
    }
}

Scratch::~Scratch() {
    portable::remove_tree(path);
    std::error_code ignored;
    if (std::filesystem::exists(path, ignored)) ADD_FAILURE() << "the scratch folder " << path << " stays behind";
}

}  // namespace support
