// qivk clsf and qivk nc as a user runs them: exit statuses, messages, where the copy goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "batch_files.h"
#include "cp1251.h"
#include "host_path.h"
#include "support/run.h"

namespace {

using namespace batch_test;
using support::Outcome;

// Runs qivk in dir with the words of args, each a separate argument.
Outcome qivk(const Scratch& dir, const std::string& args, const char* stdout_path = nullptr) {
    // Extraction splits at white space and knows no quotes, so an argument with a space in it
    // cannot be passed this way: "nc -m 2 prog.nc" gives four words. Text that must keep its
    // spaces has to reach qivk in a file, as the dialog scripts do.
    std::vector<std::string> words;
    std::istringstream in(args);
    for (std::string word; in >> word;) words.push_back(word);
    support::RunOptions options;
    // Running inside the scratch folder lets the tests give bare names such as part.cls, and the
    // expected messages show those names just as typed.
    options.directory = dir.path.string();
    if (stdout_path != nullptr) options.stdout_path = stdout_path;
    return support::run_program(QIVK_PATH, words, options);
}

// The name is relative to tests/golden in the source tree, not to the scratch folder, and the file
// is read as bytes so that comparisons are exact.
std::string golden(const std::string& name) { return read_bytes(source_dir() / "tests" / "golden" / name); }

using support::names_in;

// The fixture puts one CLSF and one NC input into a scratch folder before each test. The tests
// call qivk() there and compare status, both output streams, the files left behind and the golden
// copies. The inputs also stay in memory as cls and nc, so a test can show that a run left its
// input alone.
class qivk_convert : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so a log left by one test is not seen
    // by the next, and the tests can compare the folder's whole listing.
    Scratch dir;
    std::string cls = golden("clsf/variaxis_630/input.cls");
    std::string nc = golden("nc/variaxis_630/input.nc");
    void SetUp() override {
        // By convention this variable fixes the time a program stamps into its output. It has to
        // be set before qivk runs, because the copies are compared byte for byte with stored
        // files.
        set_env("SOURCE_DATE_EPOCH", EPOCH);
        // Both inputs are written whichever command is tested, which is why prog.nc turns up in
        // the listings of clsf tests and part.cls in those of nc tests.
        write_bytes(dir.file("part.cls"), cls);
        write_bytes(dir.file("prog.nc"), nc);
    }
};

TEST_F(qivk_convert, clsf_writes_file_log_next_to_input) {
    Outcome r = qivk(dir, "clsf -m Variaxis-630 part.cls");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Файл  ->\n part.cls.log \n создан ... \n Число просмотренных строк =35 \n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_bytes(dir.file("part.cls.log")), portable::as_written(golden("clsf/variaxis_630/expected.log")));
    EXPECT_EQ(read_bytes(dir.file("part.cls")), cls);
    // Comparing the whole listing also catches a temporary file left behind, which a check for
    // part.cls.log alone would miss.
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"part.cls", "part.cls.log", "prog.nc"}));
}

TEST_F(qivk_convert, existing_log_is_replaced) {
    // If the old file were overwritten in place without being cut, any 'x' beyond the end of the
    // new copy would fail the byte comparison below.
    write_bytes(dir.file("part.cls.log"), std::string(100000, 'x'));
    // Here the machine is given by number, and the copy must equal the golden file that the name
    // Variaxis-630 gives in the test above.
    EXPECT_EQ(qivk(dir, "clsf -m 2 part.cls").status, 0);
    EXPECT_EQ(read_bytes(dir.file("part.cls.log")), portable::as_written(golden("clsf/variaxis_630/expected.log")));
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"part.cls", "part.cls.log", "prog.nc"}));
}

// The copy replaces the file whole, so the file's own permission bits are carried over to it.
TEST_F(qivk_convert, existing_destination_keeps_its_permission_bits) {
#if defined(_WIN32)
    GTEST_SKIP() << "Windows files carry no permission bits";
#endif
    namespace fs = std::filesystem;
    // These bits are 0640. A new file under the common umask 022 would get 0644, so bits that were
    // not carried over show up as a difference.
    const fs::perms unusual = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    for (const char* args : {"clsf -m 2 part.cls", "clsf -m 2 part.cls -o out.log"}) {
        // The destination is derived from args: with -o it is out.log, otherwise the input's name
        // plus ".log". An added case with another -o path needs this line changed too.
        const std::string destination = dir.file(std::strstr(args, "-o") != nullptr ? "out.log" : "part.cls.log");
        write_bytes(destination, "old");
        // The bits are set after the write because the file must exist first, and creating it
        // gives it default bits.
        fs::permissions(destination, unusual);
        EXPECT_EQ(qivk(dir, args).status, 0) << args;
        EXPECT_EQ(fs::status(destination).permissions(), unusual) << args;
        EXPECT_EQ(read_bytes(destination), portable::as_written(golden("clsf/variaxis_630/expected.log")));
    }
}

TEST_F(qivk_convert, nc_with_output_path) {
    Outcome r = qivk(dir, "nc -m 2 prog.nc -o annotated.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    // With -o, qivk adds its own line after the module's summary; without -o, as in the first
    // test, the summary stands alone.
    EXPECT_EQ(r.out, "Файл  ->\n annotated.txt \n создан ... \n Число просмотренных строк =22 \n"
                     "qivk nc: the copy is in annotated.txt\n");
    EXPECT_EQ(read_bytes(dir.file("annotated.txt")), portable::as_written(golden("nc/variaxis_630/expected.log")));
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"annotated.txt", "part.cls", "prog.nc"}));
}

TEST_F(qivk_convert, dash_writes_copy_to_stdout_and_summary_to_stderr) {
    // Here the options come before FILE and -o before -m; other tests use other orders, and all
    // must be accepted.
    Outcome r = qivk(dir, "nc -o - -m Variaxis-630 prog.nc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, golden("nc/variaxis_630/expected.log"));
    EXPECT_EQ(r.err, "Файл  ->\n - \n создан ... \n Число просмотренных строк =22 \n"
                     "qivk nc: the copy is in standard output\n");
    // Neither prog.nc.log nor a file called "-" may appear.
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"part.cls", "prog.nc"}));
}

// The spherical entry (99) and "none" (-1) both reach the converter as a negative type.
TEST_F(qivk_convert, spherical_and_none_rows_use_the_spherical_transform) {
    write_bytes(dir.file("s.cls"), golden("clsf/spherical/input.cls"));
    // "0" picks the catalogue's first row by number and "none" its last row by name; both must
    // give the same golden copy.
    for (const char* machine : {"0", "none"}) {
        Outcome r = qivk(dir, std::string("clsf -m ") + machine + " s.cls -o -");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, golden("clsf/spherical/expected.log")) << machine;
    }
}

TEST_F(qivk_convert, machine_by_cyrillic_name) {
    // The catalogue row begins with a Latin B (0x42) and then has Ф in Windows-1251 (0xD4), while
    // the argument begins with a Cyrillic В in UTF-8. A plain byte comparison would therefore not
    // find the machine. The dash also ends the \xA4 escape, which would swallow a hex digit placed
    // right after it.
    Outcome r = qivk(dir, "nc -m \xD0\x92\xD0\xA4-5BC prog.nc -o -");  // "ВФ-5BC", all look-alikes typed in Cyrillic
    EXPECT_EQ(r.status, 0) << r.err;
}

// One row of the failure table. The id becomes the end of the test's name, so it must be unique
// and made of letters, digits and underscores. The message is stored without its final newline,
// which the test adds.
struct FailureCase {
    const char* id;
    const char* args;
    int status;
    const char* message;  // what standard error shows
};

class qivk_convert_failures : public qivk_convert, public testing::WithParamInterface<FailureCase> {};

TEST_P(qivk_convert_failures, status_and_message) {
    const FailureCase& c = GetParam();
    if (std::strstr(c.args, "/dev/full") != nullptr && portable::FULL_DEVICE == nullptr)
        GTEST_SKIP() << "no device that refuses writes on this platform";
    // The folder serves as an input and as an output that must be refused, and it has to exist for
    // ./folder/../link.cls to resolve.
    std::filesystem::create_directory(dir.file("folder"));
    std::error_code no_link;
    // The link gives part.cls a second name, so comparing the -o text with FILE would not reveal
    // that they are the same file. The error_code overload keeps a refused link from throwing;
    // only the case that uses the link is then skipped.
    std::filesystem::create_symlink(dir.file("part.cls"), dir.file("link.cls"), no_link);
    if (no_link && std::strstr(c.args, "link.cls") != nullptr)
        GTEST_SKIP() << "symbolic links need a privilege on Windows: " << no_link.message();
    Outcome r = qivk(dir, c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.message) + "\n");
    // This holds for each row, but matters most where -o leads back to the input: an output opened
    // before the check would already have emptied it.
    EXPECT_EQ(read_bytes(dir.file("part.cls")), cls);
}

// Status 2 means the command line was refused, and those messages end with a pointer to --help.
// Status 1 means the command line was accepted but a file could not be read or written.
INSTANTIATE_TEST_SUITE_P(
    table, qivk_convert_failures,
    testing::Values(
        // The module's own message box.
        FailureCase{"missing_input", "clsf -m 2 gone.cls", 1, "Файл не существует->\n gone.cls \n Расчет прерван...."},
        FailureCase{"directory_input", "nc -m 2 folder", 1, "Файл не существует->\n folder \n Расчет прерван...."},
        // Usage errors: nothing is converted.
        FailureCase{"output_is_input", "clsf -m 2 part.cls -o part.cls", 2,
                    "qivk clsf: -o 'part.cls': the input file; it is never overwritten (try 'qivk clsf --help')"},
        FailureCase{"output_is_input_by_another_name", "clsf -m 2 part.cls -o ./folder/../link.cls", 2,
                    "qivk clsf: -o './folder/../link.cls': the input file; it is never overwritten (try 'qivk clsf --help')"},
        FailureCase{"output_folder_missing", "nc -m 2 prog.nc -o no/such.log", 1,
                    "qivk nc: cannot write 'no/such.log': No such file or directory"},
        FailureCase{"output_is_a_folder", "nc -m 2 prog.nc -o folder", 1, "qivk nc: cannot write 'folder': Is a directory"},
        // A device takes the copy as it comes, and the module tells of the failed write.
        FailureCase{"disk_full", "clsf -m 2 part.cls -o /dev/full", 1,
                    "Ошибка записи в файл:\n /dev/full \nОшибка работы с файлом.\n Код ошибки=-3 \n Расчет прерван...."},
        FailureCase{"no_machine", "clsf part.cls", 2, "qivk clsf: -m: required (try 'qivk clsf --help')"},
        FailureCase{"unknown_machine", "nc -m DMU-999 prog.nc", 2, "qivk nc: -m 'DMU-999': no such machine; 'qivk machines' lists them (try 'qivk nc --help')"},
        FailureCase{"no_file", "nc -m 2", 2, "qivk nc: FILE: required (try 'qivk nc --help')"},
        FailureCase{"two_files", "nc -m 2 prog.nc part.cls", 2, "qivk nc: FILE 'part.cls': one only, this is a second (try 'qivk nc --help')"},
        FailureCase{"machine_twice", "nc -m 2 -m 3 prog.nc", 2, "qivk nc: -m: given twice (try 'qivk nc --help')"},
        FailureCase{"option_without_value", "nc prog.nc -m", 2, "qivk nc: -m: needs a value (try 'qivk nc --help')"},
        FailureCase{"no_threads", "clsf -m 2 -j 0 part.cls", 2,
                    "qivk clsf: -j '0': expected a whole number of threads from 1 to 256 (try 'qivk clsf --help')"},
        FailureCase{"fraction_of_a_thread", "nc -m 2 -j 1.5 prog.nc", 2,
                    "qivk nc: -j '1.5': expected a whole number of threads from 1 to 256 (try 'qivk nc --help')"},
        FailureCase{"threads_twice", "nc -m 2 -j 2 -j 3 prog.nc", 2, "qivk nc: -j: given twice (try 'qivk nc --help')"},
        FailureCase{"unknown_option", "clsf -m 2 --fast part.cls", 2, "qivk clsf: option '--fast': unknown (try 'qivk clsf --help')"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.id); });

TEST_F(qivk_convert, stdout_full_is_a_failure) {
    if (portable::FULL_DEVICE == nullptr) GTEST_SKIP() << "no device that refuses writes on this platform";
    // Standard output itself is the full device here, so the copy sent to "-" cannot be written
    // and r.out has nothing to check. With buffered output a short copy may meet the error only at
    // the final flush, and that too must end in status 1.
    Outcome r = qivk(dir, "nc -m 2 prog.nc -o -", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Ошибка записи в файл:\n - \nОшибка работы с файлом.\n Код ошибки=-3 \n Расчет прерван....\n");
}

TEST_F(qivk_convert, file_after_double_dash_may_start_with_a_dash) {
    write_bytes(dir.file("-x.nc"), "A10\n");
    // After "--" the name is taken as FILE although it looks like an option, and the log's name is
    // still formed by adding ".log".
    Outcome r = qivk(dir, "nc -m 2 -- -x.nc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir.file("-x.nc.log")));
}

TEST_F(qivk_convert, help_on_both) {
    for (const char* cmd : {"clsf", "nc"}) {
        Outcome r = qivk(dir, std::string(cmd) + " --help");
        EXPECT_EQ(r.status, 0);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the rest of the help text may change freely.
        EXPECT_EQ(r.out.rfind(std::string("usage: qivk ") + cmd + " -m MACHINE FILE [-o PATH | -o -] [-j N]\n", 0), 0u) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

// One thread streams, several split the file into chunks: the copy is the same.
TEST_F(qivk_convert, thread_count_does_not_change_the_copy) {
    // The second pass writes over the logs of the first, so each copy is compared before the next
    // run.
    for (const char* jobs : {"1", "3"}) {
        EXPECT_EQ(qivk(dir, std::string("clsf -m 2 part.cls -j ") + jobs).status, 0) << jobs;
        EXPECT_EQ(read_bytes(dir.file("part.cls.log")), portable::as_written(golden("clsf/variaxis_630/expected.log")));
        EXPECT_EQ(qivk(dir, std::string("nc -j ") + jobs + " -m 2 prog.nc").status, 0) << jobs;
        EXPECT_EQ(read_bytes(dir.file("prog.nc.log")), portable::as_written(golden("nc/variaxis_630/expected.log")));
    }
}

// A file in a folder with a Cyrillic name: the stand-in host finds it and the module opens it,
// through the same mapping of the module's Windows-1251 path.
class cyrillic_folder : public qivk_convert {
protected:
    // In UTF-8, as qivk takes paths on every platform.
    const std::string folder = host_path::utf8_text(dir.path) + "/Детали";
    // The base SetUp must be called explicitly, since this override replaces it and the epoch and
    // the plain inputs would otherwise be missing.
    void SetUp() override {
        qivk_convert::SetUp();
        std::filesystem::create_directory(portable_path(folder));
        write_bytes(portable_path(folder + "/деталь.cls"), cls);
    }
    // A path built from char8_t is read as UTF-8 on every platform. Built from plain char it would
    // use the native narrow encoding, which on Windows is usually a code page that garbles the
    // Cyrillic names.
    static std::filesystem::path portable_path(const std::string& utf8) {
        return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
    }
    // qivk dialog --script with the lines of script.
    Outcome dialog(const std::string& script) {
        write_bytes(dir.file("session.qivk"), script);
        return qivk(dir, "dialog --script session.qivk");
    }
};

TEST_F(cyrillic_folder, converts_through_the_dialog_script) {
    const std::string input = folder + "/деталь.cls";
    // The script must lead to the same conversion as "clsf -m 2": 35 lines and the same golden
    // copy.
    Outcome r = dialog("list 2\nset TYPE 1\nset FILETOG 1\ntype FILESTR " + input + "\napply\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The box as qivk dialog frames it.
    EXPECT_NE(r.out.find("| Файл  ->\n|  " + input + ".log \n|  создан ... \n|  Число просмотренных строк =35 \n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(read_bytes(portable_path(input + ".log")), portable::as_written(golden("clsf/variaxis_630/expected.log")));
}

// The module's own failure texts on standard error are UTF-8 on Linux, path included; the
// Windows module writes them in Windows-1251, as its host expects.
TEST_F(cyrillic_folder, failure_text_on_standard_error_names_the_path_readably) {
    const std::string input = folder + "/деталь.cls";
    // A folder standing where the log should go makes opening it for writing fail while the input
    // stays readable.
    std::filesystem::create_directory(portable_path(input + ".log"));
    Outcome r = dialog("list 2\nset TYPE 1\nset FILETOG 1\ntype FILESTR " + input + "\napply\n");
    std::string expected = "Невозможно открыть файл:\n " + input + ".log \n на 'запись' \n";
#if defined(_WIN32)
    expected = cp1251::from_utf8(expected);
#endif
    EXPECT_NE(r.err.find(expected), std::string::npos) << r.err;
    // Code -2 belongs to a file that cannot be opened; a write that fails later gives -3, as in
    // the disk_full row.
    EXPECT_NE(r.out.find("Код ошибки=-2"), std::string::npos) << r.out;
}

TEST_F(cyrillic_folder, qivk_clsf_names_the_file_by_its_own_name) {
    Outcome r = qivk(dir, "clsf -m 2 Детали/деталь.cls");
    EXPECT_EQ(r.status, 0) << r.err;
    // The summary repeats the relative path as typed, in UTF-8, and not the full path of the
    // scratch folder.
    EXPECT_EQ(r.out, "Файл  ->\n Детали/деталь.cls.log \n создан ... \n Число просмотренных строк =35 \n");
    EXPECT_EQ(read_bytes(portable_path(folder + "/деталь.cls.log")), portable::as_written(golden("clsf/variaxis_630/expected.log")));
}

}  // namespace
