#include <gtest/gtest.h>

#include <string>

#include "cp1251.h"
#include "host_path.h"
#include "support/files.h"
#include "support/scratch.h"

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

#if !defined(_WIN32)
// Whatever holds the temporary's name beforehand goes, and is never written through.
TEST(host_path, a_temporary_is_made_anew_whatever_held_its_name) {
    namespace fs = std::filesystem;
    support::Scratch dir;
    support::write_bytes(dir / "victim", "keep");
    const struct {
        const char* held_by;
        void (*plant)(const fs::path& dir, const fs::path& at);
    } cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}},
        {"a link to another file", [](const fs::path& d, const fs::path& at) { fs::create_symlink(d / "victim", at); }},
        {"a dangling link", [](const fs::path& d, const fs::path& at) { fs::create_symlink(d / "nowhere", at); }},
        {"a run's leftover", [](const fs::path&, const fs::path& at) { support::write_bytes(at, "old copy"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held_by);
        const fs::path temporary = dir / "copy.tmp";
        c.plant(dir.path, temporary);
        std::FILE* file = host_path::create_temporary(temporary, "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("new", file);
        ASSERT_EQ(std::fclose(file), 0);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temporary)));
        EXPECT_EQ(support::read_bytes(temporary), "new");
        EXPECT_EQ(support::read_bytes(dir / "victim"), "keep");
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
        fs::remove(temporary);
    }
}
#endif

}  // namespace
