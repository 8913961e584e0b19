// The dialog's file mode on hostile files and paths, as a user drives it in a scripted session:
// file mode on, the path typed into FILESTR, Apply. The outcome is the module's message box.
#include "hostile.h"

namespace {

using namespace hostile;

// The texts of the module's boxes: a conversion done, or stopped.
const std::string done = "создан";
const std::string stopped = "Расчет прерван";

const std::string part_cls = "PAINT/PATH\nGOTO/1,2,3,0,0.6,0.8\n";
// PAINT/PATH passes through unchanged, while the GOTO record gets its annotation on the same line,
// after one space.
const std::string part_body = "PAINT/PATH\nGOTO/1,2,3,0,0.6,0.8 " + std::string(CLSF_06_08);

// Writes a script that selects file mode and types the path, then runs qivk on it in dir, so a
// relative path counts from there. The path goes in unquoted, on a script line of its own. The
// callers pass direction "0" for NC programs and keep "1" for CLSF input.
Outcome convert_in_dialog(const fs::path& dir, const std::string& path, const char* direction = "1") {
    write_bytes(dir / "run.qivk", std::string("list 2\nset TYPE ") + direction + "\nset FILETOG 1\ntype FILESTR " + path + "\napply\n");
    Outcome r = run_qivk(dir, {"dialog", "--script", "run.qivk"});
    expect_clean_end(r);
    // The session itself ran; what became of the file is in the box.
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
}

// Both texts are checked, so a run that shows the failure box and then a success box does not
// pass.
void expect_stopped(const Outcome& r) {
    EXPECT_NE(r.out.find(stopped), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(done), std::string::npos) << "a failure reported as success\n" << r.out;
}

TEST(dialog_hostile_files, long_path_is_converted) {
    setenv("SOURCE_DATE_EPOCH", EPOCH, 1);
    Scratch dir;
    // Each folder name stays below the usual 255-byte limit for a single name; only the whole
    // path, over 400 characters, is unusual.
    const fs::path folder = dir / (std::string(200, 'a') + "/" + std::string(200, 'b'));
    fs::create_directories(folder);
    write_bytes(folder / "part.cls", part_cls);
    Outcome r = convert_in_dialog(dir.path, (folder / "part.cls").string());
    EXPECT_NE(r.out.find(done), std::string::npos) << r.out;
    EXPECT_EQ(clsf_body(read_bytes(folder / "part.cls.log")), part_body);
    EXPECT_EQ(read_bytes(folder / "part.cls"), part_cls);
}

TEST(dialog_hostile_files, binary_and_ten_mb_inputs_are_converted) {
    Scratch dir;
    std::mt19937 random(7);
    std::string binary(100000, '\0');
    for (char& c : binary) {
        c = static_cast<char>(random() & 0xFF);
        // Without these letters no line can hold a rotary word or a G90/G91 switch, so the
        // expected copy has the zero position on every line.
        if (c == 'A' || c == 'B' || c == 'C' || c == 'G') c = '.';
    }
    const std::string ten_mb = "N1 " + std::string(support::heavy_size(10 * 1024 * 1024, 400 * 1024), '9') + "\r\n";
    for (const std::string& program : {binary, ten_mb}) {
        write_bytes(dir / "prog.nc", program);
        const Snapshot before = snapshot(dir / "prog.nc");
        Outcome r = convert_in_dialog(dir.path, "prog.nc", "0");
        EXPECT_NE(r.out.find(done), std::string::npos) << r.out.substr(0, 2000);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes on a mismatch.
        EXPECT_TRUE(read_bytes(dir / "prog.nc.log") == nc_copy_at_zero(program));
        EXPECT_TRUE(snapshot(dir / "prog.nc") == before);
    }
}

TEST(dialog_hostile_files, folder_missing_file_and_overlong_path_are_stopped) {
    Scratch dir;
    fs::create_directory(dir / "sub");
    // Grows by 201 characters a round: 20 rounds give 4020, the 21st 4221, beyond the 4096 of
    // PATH_MAX although each name is short enough. The 300 x below break the limit on one name
    // instead.
    std::string overlong;
    while (overlong.size() < 4200) overlong += std::string(200, 'd') + "/";
    for (const std::string& path : {std::string("sub"), std::string("gone.cls"), overlong + "part.cls", std::string(300, 'x')}) {
        Outcome r = convert_in_dialog(dir.path, path);
        expect_stopped(r);
    }
    EXPECT_FALSE(fs::exists(dir / "sub.log"));
}

// The copy's name is fixed (the input's name and ".log"): a link there leads it to a full disk.
TEST(dialog_hostile_files, output_on_a_full_disk_is_stopped) {
    Scratch dir;
    write_bytes(dir / "part.cls", part_cls);
    fs::create_symlink("/dev/full", dir / "part.cls.log");
    // /dev/full opens normally and fails only when written to, so the error arrives after the
    // output was opened.
    expect_stopped(convert_in_dialog(dir.path, "part.cls"));
    EXPECT_EQ(read_bytes(dir / "part.cls"), part_cls);
}

TEST(dialog_hostile_files, read_only_copy_is_stopped_and_kept) {
    Scratch dir;
    write_bytes(dir / "part.cls", part_cls);
    write_bytes(dir / "part.cls.log", "keep");
    fs::permissions(dir / "part.cls.log", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string log = (dir / "part.cls.log").string();
    // Permission bits do not stop root, so root needs the immutable flag; for other users the &&
    // skips chattr.
    if (geteuid() == 0 && std::system(("chattr +i '" + log + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "running as root and this file system has no immutable files (chattr +i): nothing here "
                        "stops root from writing the copy";
    const Snapshot kept = snapshot(dir / "part.cls.log");
    expect_stopped(convert_in_dialog(dir.path, "part.cls"));
    EXPECT_TRUE(snapshot(dir / "part.cls.log") == kept);
    // Even root cannot delete an immutable file, so the flag must come off before the folder is
    // cleared. The checks above are EXPECT, not ASSERT, so that a failure still gets here.
    if (geteuid() == 0) {
        EXPECT_EQ(std::system(("chattr -i '" + log + "'").c_str()), 0);
    }
}

}  // namespace
