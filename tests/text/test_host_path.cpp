#include <gtest/gtest.h>

#include <string>

#include "cp1251.h"
#include "host_path.h"

namespace {

// The module's paths reach the platform through one mapping: a Cyrillic folder must come out
// in the file system's own encoding, or the host finds a file the module then cannot open.
TEST(host_path, windows_paths_in_the_platform_spelling) {
    const struct {
        std::string host;
        std::string linux_native;
    } cases[] = {
        {"a\\\\b\\c", "a//b/c"},
        {"/tmp/plain/part.cls", "/tmp/plain/part.cls"},
        {u8"C:\\Детали\\деталь №1.cls"_cp1251, "C:/Детали/деталь №1.cls"},
        {"", ""},
    };
    for (const auto& c : cases) {
#if defined(_WIN32)
        // The same name, in the wide form the system's file functions take.
        EXPECT_EQ(host_path::utf8_text(host_path::to_native(c.host)), cp1251::to_utf8(c.host));
#else
        EXPECT_EQ(host_path::to_native(c.host).native(), c.linux_native);
#endif
    }
}

}  // namespace
