// The toolbox itself: scratch folders that never collide and never stay, the update rule of the
// golden files, and a runner that hands each argument over as it is and stops what hangs.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/golden.h"
#include "support/portable.h"
#include "support/run.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(scratch, folders_are_new_apart_in_the_temporary_folder_and_removed_with_their_contents) {
    // The paths are copied out because the Scratch objects end with the inner block, and the
    // removal can only be checked after that.
    fs::path first;
    fs::path second;
    {
        const support::Scratch a;
        const support::Scratch b;
        // A label with a separator, as a parameterised test's name has, names no subfolder.
        const support::Scratch c("clsf/variaxis_630");
        first = a.path;
        second = b.path;
        EXPECT_NE(a.path, b.path);
        const fs::path temp = (fs::temp_directory_path() / "x").parent_path();  // without a last separator
        for (const fs::path& p : {a.path, b.path, c.path}) {
            EXPECT_TRUE(fs::is_directory(p)) << p;
            EXPECT_TRUE(fs::is_empty(p)) << p;
            EXPECT_EQ(p.parent_path(), temp) << p;
        }
        fs::create_directories(a / "sub" / "deeper");
        support::write_bytes(a / "sub" / "deeper" / "file", "x");
        support::write_bytes(a / "read_only", "x");
        // A file without write permission must not keep the destructor from removing the folder.
        fs::permissions(a / "read_only", fs::perms::owner_read);
        EXPECT_EQ(support::read_bytes(a.file("read_only")), "x");
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

TEST(files, bytes_go_in_and_out_unchanged) {
    const support::Scratch dir;
    // The explicit length carries the text past its inner NUL; 10 is the nine characters written
    // plus the literal's closing NUL. CR LF and 0x1A are bytes that a text mode stream on Windows
    // would change.
    const std::string bytes = std::string("a\r\nb\0c\n\x1a\xff", 10);
    support::write_bytes(dir / "f", bytes);
    EXPECT_EQ(support::read_bytes(dir / "f"), bytes);
    EXPECT_EQ(support::read_bytes(dir / "missing"), "");
    // The macro passes only if the statement raises exactly one nonfatal failure containing this
    // text, so the failure expected here does not fail the test.
    EXPECT_NONFATAL_FAILURE(support::write_bytes(dir / "no" / "such" / "f", "x"), "cannot write");
    EXPECT_TRUE(fs::exists(support::source_dir() / "tests" / "support" / "test_support.cpp"));
}

// Restores a variable of this process at the end of a test.
class Variable {
public:
    explicit Variable(const char* name) : name_(name) {
        // The value is copied, since a later change of the environment can invalidate the pointer
        // from getenv. A variable that was not set leaves saved_ empty, which the destructor tells
        // apart from one set to an empty text.
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~Variable() {
        if (saved_) portable::set_env(name_, *saved_);
        else portable::unset_env(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(golden, compares_and_with_update_1_rewrites_then_compares) {
    // Restoring in a destructor also covers the early return of the ASSERT_EQ below.
    const Variable restore("QIV_UPDATE_GOLDEN");
    const support::Scratch dir;
    const fs::path expected = dir / "case.expected";
    support::write_bytes(expected, "old\n");
    portable::unset_env("QIV_UPDATE_GOLDEN");
    EXPECT_NONFATAL_FAILURE(support::check_golden("new\n", expected), "case.expected");
    // Only 1 asks for a rewrite.
    portable::set_env("QIV_UPDATE_GOLDEN", "yes");
    EXPECT_NONFATAL_FAILURE(support::check_golden("new\n", expected), "case.expected");
    EXPECT_EQ(support::read_bytes(expected), "old\n");
    portable::set_env("QIV_UPDATE_GOLDEN", "1");
    support::check_golden("new\n", expected);
    EXPECT_EQ(support::read_bytes(expected), "new\n");
    // A rewrite that cannot land still fails: the write, and the comparison after it.
    testing::TestPartResultArray failures;
    {
        // Two failures are expected here and EXPECT_NONFATAL_FAILURE accepts just one, so this
        // reporter collects them in the array until the block ends.
        const testing::ScopedFakeTestPartResultReporter catching(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                                 &failures);
        support::check_golden("new\n", dir / "no" / "such.expected");
    }
    // ASSERT rather than EXPECT: with fewer than two results the indexing below would be out of
    // range.
    ASSERT_EQ(failures.size(), 2);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("cannot write"), std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(1).message()).find("such.expected"), std::string::npos);
}

TEST(golden, cases_are_listed_sorted) {
    const support::Scratch dir;
    // Written out of order, so that sorting is really tested; a.expected shares its stem with
    // a.args but must not add a second "a".
    for (const char* name : {"b.args", "a.args", "a.expected", "c.args"}) support::write_bytes(dir / name, "");
    fs::create_directory(dir / "z_folder");
    fs::create_directory(dir / "m_folder");
    EXPECT_EQ(support::case_names(dir.path, ".args"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(support::case_folders(dir.path), (std::vector<std::string>{"m_folder", "z_folder"}));
    EXPECT_TRUE(support::case_names(dir / "missing", ".args").empty());
}

#ifndef _WIN32
TEST(run_program, arguments_arrive_as_they_are_and_status_and_streams_come_back) {
    const support::Scratch dir;
    support::RunOptions options;
    options.directory = dir.path.string();
    // The "sh" after the script becomes $0, so the four texts after it are "$@". printf repeats
    // its format for each one, which gives "a b|", "|" for the empty one, then the quoted q and an
    // unexpanded star.
    const support::Outcome r = support::run_program(
        "/bin/sh", {"-c", "printf '%s|' \"$@\"; pwd >&2; exit 7", "sh", "a b", "", "\"q\"", "*"}, options);
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.out, "a b||\"q\"|*|");
    // The temporary folder may be reached through a symbolic link, while pwd reports the resolved
    // folder.
    EXPECT_EQ(r.err, fs::canonical(dir.path).string() + "\n");
    EXPECT_FALSE(r.timed_out);
    // When execv fails, the forked child itself leaves with 127, so a missing program looks like
    // an exit and not like status -1.
    EXPECT_EQ(support::run_program("/nonexistent/program", {}).status, 127);
}

TEST(run_program, a_program_that_hangs_is_stopped_at_the_time_limit) {
    support::RunOptions options;
    options.time_limit_seconds = 1;
    // exec puts sleep in the shell's own process, so the signal reaches the sleeper and leaves no
    // orphan behind. The text echoed before the stop must still be captured.
    const support::Outcome r = support::run_program("/bin/sh", {"-c", "echo started; exec sleep 600"}, options);
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, "started\n");
    // One that ignores the request to end is ended all the same.
    const support::Outcome deaf = support::run_program("/bin/sh", {"-c", "trap '' TERM; exec sleep 600"}, options);
    EXPECT_TRUE(deaf.timed_out);
    EXPECT_EQ(deaf.status, -1);
}

TEST(run_program, a_program_killed_by_a_signal_has_no_status) {
    // $$ is the shell's own process id, so the program run_program started is the one that dies.
    const support::Outcome r = support::run_program("/bin/sh", {"-c", "kill -SEGV $$"});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.signal, 11);
    EXPECT_FALSE(r.timed_out);
}
#endif

}  // namespace
