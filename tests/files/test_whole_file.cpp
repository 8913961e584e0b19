// A file written whole: the destination changes only at the end, keeps its permission bits,
// is never reached through a name planted beforehand, and nothing stays beside it on failure or
// when a signal handler removes the live temporaries.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/files.h"
#include "support/portable.h"
#include "support/scratch.h"
#include "whole_file.h"

namespace {

namespace fs = std::filesystem;
using support::names_in;
using support::read_bytes;
using support::Scratch;
using support::write_bytes;

TEST(whole_file, the_destination_changes_only_when_placed) {
    Scratch dir;
    write_bytes(dir / "out.csv", "old\n");
    {
        files::WholeFile out;
        ASSERT_TRUE(out.open(dir / "out.csv")) << out.failure().reason();
        EXPECT_TRUE(out.is_whole());
        EXPECT_TRUE(out.write("new "));
        const std::string more = "rows\n";
        const files::Piece pieces[] = {{more.data(), 2}, {"", 0}, {more.data() + 2, 3}};
        EXPECT_TRUE(out.write(pieces, 3));
        EXPECT_EQ(read_bytes(dir / "out.csv"), "old\n");
        EXPECT_EQ(names_in(dir.path).size(), 2u) << "the temporary beside it";
        ASSERT_TRUE(out.finish());
        EXPECT_EQ(read_bytes(dir / "out.csv"), "old\n") << "finished is not yet placed";
        ASSERT_TRUE(out.place()) << out.failure().reason();
    }
    EXPECT_EQ(read_bytes(dir / "out.csv"), "new rows\n");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.csv"});

    // Abandoned, finished or not, and gone out of scope unplaced: the old file stays, alone.
    for (const bool finish : {false, true}) {
        files::WholeFile out;
        ASSERT_TRUE(out.open(dir / "out.csv"));
        out.write("lost\n");
        if (finish) {
            ASSERT_TRUE(out.finish());
        }
    }
    files::WholeFile out;
    ASSERT_TRUE(out.open(dir / "new.csv"));
    out.write("lost\n");
    out.abandon();
    EXPECT_EQ(read_bytes(dir / "out.csv"), "new rows\n");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.csv"});
}

// Two writers of one destination at once never share a temporary: the last one placed wins whole.
TEST(whole_file, temporaries_of_one_destination_are_apart) {
    Scratch dir;
    files::WholeFile first, second;
    ASSERT_TRUE(first.open(dir / "out.txt"));
    ASSERT_TRUE(second.open(dir / "out.txt"));
    first.write("first\n");
    second.write("second\n");
    EXPECT_EQ(names_in(dir.path).size(), 2u);
    ASSERT_TRUE(first.commit());
    ASSERT_TRUE(second.commit());
    EXPECT_EQ(read_bytes(dir / "out.txt"), "second\n");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"out.txt"});
}

// Whatever holds the name known in advance goes, and is never written through.
TEST(whole_file, a_temporary_of_the_process_is_made_anew_whatever_held_its_name) {
    Scratch dir;
    write_bytes(dir / "victim", "keep");
    struct Case {
        const char* held_by;
        void (*plant)(const fs::path& dir, const fs::path& at);
    };
    std::vector<Case> cases = {
        {"nothing", [](const fs::path&, const fs::path&) {}},
        {"a run's leftover", [](const fs::path&, const fs::path& at) { write_bytes(at, "old copy"); }},
    };
#if !defined(_WIN32)
    cases.push_back({"a link to another file", [](const fs::path& d, const fs::path& at) { fs::create_symlink(d / "victim", at); }});
    cases.push_back({"a dangling link", [](const fs::path& d, const fs::path& at) { fs::create_symlink(d / "nowhere", at); }});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held_by);
        const fs::path temporary = files::process_temporary(dir / "copy.log");
        EXPECT_EQ(temporary.parent_path(), dir.path);
        c.plant(dir.path, temporary);
        files::WholeFile out;
        ASSERT_TRUE(out.open(dir / "copy.log", {files::TemporaryName::of_process, false, false})) << out.failure().reason();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temporary)));
        out.write("new");
        ASSERT_TRUE(out.commit());
        EXPECT_EQ(read_bytes(dir / "copy.log"), "new");
        EXPECT_EQ(read_bytes(dir / "victim"), "keep");
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
        EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"copy.log", "victim"}));
        fs::remove(dir / "copy.log");
    }
}

struct Refusal {
    const char* what;
    fs::path destination;  // in the scratch folder
    files::Step step;
};

TEST(whole_file, a_destination_that_cannot_be_written_is_refused_with_its_reason) {
    Scratch dir;
    fs::create_directory(dir / "folder");
    const Refusal cases[] = {
        {"a folder", dir / "folder", files::Step::open},
        {"a missing folder", dir / "gone" / "out.csv", files::Step::open},
        {"a name too long", dir / std::string(300, 'n'), files::Step::open},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        files::WholeFile out;
        EXPECT_FALSE(out.open(c.destination));
        EXPECT_FALSE(out.is_open());
        EXPECT_EQ(out.failure().step, c.step);
        EXPECT_TRUE(out.failure().error) << "a reason";
        EXPECT_FALSE(out.write("x"));
        EXPECT_FALSE(out.commit());
    }
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"folder"});
    EXPECT_EQ(names_in(dir / "folder"), std::vector<std::string>{});
}

#if !defined(_WIN32)
// Root passes every permission bit; an immutable file or folder stops it, where the file system
// has them.
bool make_immutable(const fs::path& path, bool on) {
    if (geteuid() != 0) {
        fs::permissions(path, on ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
        return true;
    }
    return std::system(("chattr " + std::string(on ? "+i" : "-i") + " '" + path.string() + "' 2>/dev/null").c_str()) == 0;
}

TEST(whole_file, a_file_that_may_not_be_written_is_not_replaced) {
    Scratch dir;
    write_bytes(dir / "kept.csv", "keep");
    fs::permissions(dir / "kept.csv", fs::perms::owner_read);
    if (!make_immutable(dir / "kept.csv", true)) GTEST_SKIP() << "root, and no immutable files here (chattr +i)";
    files::WholeFile out;
    EXPECT_FALSE(out.open(dir / "kept.csv"));
    EXPECT_EQ(out.failure().step, files::Step::open);
    make_immutable(dir / "kept.csv", false);
    EXPECT_EQ(read_bytes(dir / "kept.csv"), "keep");
    EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"kept.csv"});
}

// A folder that takes no new file: refused, or, where asked for, the existing file is written in
// place; with no file there, there is nothing to write in place.
TEST(whole_file, a_folder_that_takes_no_new_file) {
    Scratch dir;
    fs::create_directory(dir / "closed");
    write_bytes(dir / "closed" / "copy.log", "old");
    if (!make_immutable(dir / "closed", true)) GTEST_SKIP() << "root, and no immutable folders here (chattr +i)";
    files::WholeFile strict, in_place, missing;
    EXPECT_FALSE(strict.open(dir / "closed" / "copy.log"));
    EXPECT_EQ(strict.failure().step, files::Step::temporary);
    EXPECT_FALSE(missing.open(dir / "closed" / "other.log", files::FILE_MODE_COPY));
    EXPECT_EQ(missing.failure().step, files::Step::open);
    const bool opened = in_place.open(dir / "closed" / "copy.log", files::FILE_MODE_COPY);
    EXPECT_TRUE(opened) << in_place.failure().reason();
    EXPECT_FALSE(in_place.is_whole());
    in_place.write("new");
    EXPECT_TRUE(in_place.commit());
    // chattr +i also keeps the file's own bytes from changing: only its folder may be closed.
    const std::string written = read_bytes(dir / "closed" / "copy.log");
    make_immutable(dir / "closed", false);
    if (opened) {
        EXPECT_EQ(written, "new");
    }
    EXPECT_EQ(names_in(dir / "closed"), std::vector<std::string>{"copy.log"});
}

mode_t mode_of(const fs::path& path) {
    struct stat s {};
    EXPECT_EQ(::stat(path.c_str(), &s), 0) << path;
    return s.st_mode & 07777;
}

// The replacement keeps the permission bits of the file it replaces, through a link too, and a
// new file gets what any new file gets.
TEST(whole_file, the_permission_bits_of_the_destination_are_kept) {
    Scratch dir;
    struct Case {
        const char* what;
        mode_t mode;
        bool through_link;
    };
    const Case cases[] = {{"600", 0600, false}, {"640 through a link", 0640, true}, {"755", 0755, false}, {"444 for root", 0444, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mode == 0444 && geteuid() != 0) continue;  // refused for anyone else, tested above
        write_bytes(dir / "target", "old");
        ASSERT_EQ(::chmod((dir / "target").c_str(), c.mode), 0);
        const fs::path destination = c.through_link ? dir / "link" : dir / "target";
        if (c.through_link) fs::create_symlink("target", dir / "link");
        files::WholeFile out;
        ASSERT_TRUE(out.open(destination)) << out.failure().reason();
        out.write("new");
        ASSERT_TRUE(out.commit()) << out.failure().reason();
        EXPECT_EQ(mode_of(dir / "target"), c.mode);
        EXPECT_EQ(read_bytes(dir / "target"), "new");
        if (c.through_link) {
            EXPECT_TRUE(fs::is_symlink(dir / "link"));
        }
        fs::remove(dir / "link");
        fs::remove(dir / "target");
    }
    // The bits the destination has when the file is placed, not when it was opened.
    write_bytes(dir / "changed", "old");
    ASSERT_EQ(::chmod((dir / "changed").c_str(), 0644), 0);
    files::WholeFile out;
    ASSERT_TRUE(out.open(dir / "changed"));
    ASSERT_EQ(::chmod((dir / "changed").c_str(), 0600), 0);
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(mode_of(dir / "changed"), 0600u);
    // No set-ID bits on a file its writer now owns.
    write_bytes(dir / "setid", "old");
    ASSERT_EQ(::chmod((dir / "setid").c_str(), 06755), 0);
    ASSERT_TRUE(out.open(dir / "setid"));
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(mode_of(dir / "setid"), 0755u);
    // A new file: as fopen makes one, under this process's umask.
    std::FILE* plain = std::fopen((dir / "plain").c_str(), "w");
    ASSERT_NE(plain, nullptr);
    std::fclose(plain);
    ASSERT_TRUE(out.open(dir / "fresh"));
    ASSERT_TRUE(out.commit());
    EXPECT_EQ(mode_of(dir / "fresh"), mode_of(dir / "plain"));
}

// A device takes the bytes as they come; one that refuses them fails the write, not silently.
TEST(whole_file, a_device_is_written_straight) {
    files::WholeFile sink;
    ASSERT_TRUE(sink.open("/dev/null"));
    EXPECT_FALSE(sink.is_whole());
    EXPECT_TRUE(sink.write("bytes"));
    EXPECT_TRUE(sink.commit());
    files::WholeFile full;
    ASSERT_TRUE(full.open("/dev/full"));
    full.write(std::string(1 << 16, 'x'));
    EXPECT_FALSE(full.commit());
    EXPECT_EQ(full.failure().step, files::Step::write);
    EXPECT_EQ(full.failure().error, std::errc::no_space_on_device);
}

// What a signal handler calls: every open temporary goes, a placed file stays, and a name known in
// advance counts while it is known.
TEST(whole_file, live_temporaries_are_removed_on_request) {
    Scratch dir;
    files::WholeFile placed, unplaced;
    ASSERT_TRUE(placed.open(dir / "placed.csv"));
    placed.write("kept");
    ASSERT_TRUE(placed.commit());
    ASSERT_TRUE(unplaced.open(dir / "unplaced.csv"));
    unplaced.write("lost");
    const fs::path known = dir / ".qivk-copy-known.tmp";
    write_bytes(known, "the module's copy");
    {
        files::KnownTemporary registered(known);
        EXPECT_EQ(names_in(dir.path).size(), 3u);
        files::remove_live_temporaries();
        EXPECT_EQ(names_in(dir.path), std::vector<std::string>{"placed.csv"});
    }
    write_bytes(known, "no longer known");
    files::remove_live_temporaries();
    EXPECT_EQ(read_bytes(known), "no longer known");
    EXPECT_EQ(read_bytes(dir / "placed.csv"), "kept");
}
#endif

// The gathered write keeps the order of everything written, the stream's own buffer included,
// whether the stream has a file of its own or none.
TEST(write_gathered, pieces_follow_what_the_stream_holds) {
    Scratch dir;
    const std::string big(200000, 'b');
    const std::string digits = "0123456789";
    std::vector<files::Piece> pieces;
    std::string expected = "head|";
    for (int n = 0; n < 100; ++n) {  // more pieces than one system call takes here
        const std::string& text = n % 10 == 0 ? big : digits;
        pieces.push_back({text.data(), n % 10 == 0 ? text.size() : static_cast<std::size_t>(n % 10)});
        expected.append(text.data(), pieces.back().size);
    }
    std::FILE* file = std::fopen((dir / "gathered").string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("head|", file);
    ASSERT_TRUE(files::write_gathered(file, pieces.data(), static_cast<int>(pieces.size())));
    std::fputs("|tail", file);
    ASSERT_EQ(std::fclose(file), 0);
    EXPECT_TRUE(read_bytes(dir / "gathered") == expected + "|tail");
#if !defined(_WIN32)
    char* memory = nullptr;
    std::size_t size = 0;
    std::FILE* in_memory = open_memstream(&memory, &size);
    ASSERT_NE(in_memory, nullptr);
    std::fputs("head|", in_memory);
    EXPECT_TRUE(files::write_gathered(in_memory, pieces.data(), static_cast<int>(pieces.size())));
    std::fclose(in_memory);
    EXPECT_TRUE(std::string(memory, size) == expected);
    std::free(memory);
#endif
}

}  // namespace
