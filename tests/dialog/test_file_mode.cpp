// The host-facing part of the file mode: the settings it reads for the converters (threads, the
// header's date), where the copy goes, and the failure texts it writes on standard error.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/portable.h"
#include "cp1251.h"
#include "file_mode.h"
#include "host_path.h"
#include "session.h"
#include "whole_file.h"

namespace fs = std::filesystem;

namespace {

TEST(file_mode_settings, jobs_from_a_whole_number_else_the_default_for_the_cores) {
    EXPECT_EQ(conversion_jobs("3"), 3);
    EXPECT_EQ(conversion_jobs("1"), 1);
    const int by_default = default_conversion_jobs(std::thread::hardware_concurrency());
    for (const char* invalid : {"0", "-2", "two", "3x", "", "99999999999999999999"})
        EXPECT_EQ(conversion_jobs(invalid), by_default) << invalid;
    EXPECT_EQ(conversion_jobs(nullptr), by_default);
}

// A core is left to the reading, ordering and writing threads once there are cores to spare.
TEST(file_mode_settings, default_jobs_leave_a_core_from_three_cores_on) {
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {15, 14}, {64, 63}};
    for (const auto& [cores, jobs] : cases) EXPECT_EQ(default_conversion_jobs(cores), jobs) << cores;
}

TEST(file_mode_settings, date_from_the_epoch_in_utc_whatever_the_zone) {
    portable::set_env("TZ", "Asia/Vladivostok");
    EXPECT_EQ(header_date_text("1700000000", 0), "Tue Nov 14 22:13:20 2023");
    EXPECT_EQ(header_date_text("-86400", 0), "Wed Dec 31 00:00:00 1969");
    portable::set_env("TZ", "UTC");
}

// Without an integer within the calendar the date is the moment given, in local time.
TEST(file_mode_settings, date_falls_back_to_now) {
    const std::time_t now = 1234567890;
    std::string expected = std::asctime(std::localtime(&now));
    expected.pop_back();  // its line end
    // The last two are past what long long and the calendar's int year hold.
    for (const char* epoch : {"", "soon", "17e8", "99999999999999999999999", "67768036191676800"})
        EXPECT_EQ(header_date_text(epoch, now), expected) << epoch;
    EXPECT_EQ(header_date_text(nullptr, now), expected);
}

// The texts byte for byte, with the path as the module was given it: UTF-8 on Linux, the
// module's Windows-1251 on Windows.
std::string as_written_by_the_module(const std::string& utf8) {
#if defined(_WIN32)
    return cp1251::from_utf8(utf8);
#else
    return utf8;
#endif
}

class file_mode_failures : public testing::Test {
protected:
    fs::path scratch = fs::temp_directory_path() / ("qiv_file_mode_" + std::to_string(std::random_device{}()));
    void SetUp() override { fs::create_directories(scratch); }
    void TearDown() override { fs::remove_all(scratch); }

    // Converts FILE (a name in the scratch folder) to angles; returns standard error and the box.
    std::pair<std::string, std::string> convert(const std::string& file) {
        std::ofstream((scratch / file).string()) << "GOTO/1,2,3,0,0,1\n";
        const std::string path = (scratch / file).string();
        testing::internal::CaptureStderr();
        Shown shown = run_clean_dialog("list 2\nset TYPE 1\nset FILETOG 1\ntype FILESTR " + path + "\napply\n");
        std::string err = testing::internal::GetCapturedStderr();
        return {err, shown.boxes().empty() ? "" : shown.boxes()[0]};
    }
};

TEST_F(file_mode_failures, unopenable_output) {
    fs::create_directory(scratch / "p%s.cls.log");  // a '%' in the name is no format
    const auto [err, box] = convert("p%s.cls");
    EXPECT_EQ(err, as_written_by_the_module("Невозможно открыть файл:\n " + (scratch / "p%s.cls").string() + ".log \n на 'запись' \n"));
    EXPECT_EQ(box, "Ошибка работы с файлом.\n Код ошибки=-2 \n Расчет прерван....\n");
}

#ifndef _WIN32
TEST_F(file_mode_failures, failed_write) {
    fs::create_symlink("/dev/full", scratch / "p.cls.log");
    const auto [err, box] = convert("p.cls");
    EXPECT_EQ(err, "Ошибка записи в файл:\n " + (scratch / "p.cls").string() + ".log \n");
    EXPECT_EQ(box, "Ошибка работы с файлом.\n Код ошибки=-3 \n Расчет прерван....\n");
}

// The copy's temporary name is known in advance: a link someone put there beforehand must not
// carry the copy into the file it names.
TEST_F(file_mode_failures, a_link_in_place_of_the_temporary_copy_is_not_written_through) {
    const fs::path victim = scratch / "victim";
    support::write_bytes(victim, "keep\n");
    fs::create_directory(scratch / "out");
    fs::create_symlink(victim, files::process_temporary(scratch / "out" / "p.cls"));
    portable::set_env("QIV_COPY_PATH", (scratch / "out" / "p.cls").string());
    const auto [err, box] = convert("p.cls");
    portable::unset_env("QIV_COPY_PATH");
    EXPECT_EQ(err, "");
    EXPECT_EQ(box.rfind("Файл  ->\n", 0), 0u) << box;
    EXPECT_EQ(support::read_bytes(victim), "keep\n");
    EXPECT_EQ(support::names_in(scratch / "out"), (std::vector<std::string>{"p.cls"}));
    EXPECT_NE(support::read_bytes(scratch / "out" / "p.cls").find("GOTO/1,2,3,0,0,1"), std::string::npos);
}
#endif

// QIV_COPY_PATH moves the copy; the box names it as given, and nothing else appears beside it.
TEST_F(file_mode_failures, copy_path_names_where_the_copy_goes) {
    const std::string elsewhere = (scratch / "elsewhere.txt").string();
    portable::set_env("QIV_COPY_PATH", elsewhere);
    const auto [err, box] = convert("p.cls");
    EXPECT_EQ(err, "");
    EXPECT_EQ(box, "Файл  ->\n " + elsewhere + " \n создан ... \n Число просмотренных строк =1 \n");
    EXPECT_EQ(support::names_in(scratch), (std::vector<std::string>{"elsewhere.txt", "p.cls"}));
    portable::unset_env("QIV_COPY_PATH");
}

// Renaming a copy onto the input would replace it, whatever name the setting gives it.
TEST_F(file_mode_failures, copy_path_that_is_the_input_is_refused) {
    fs::create_directory(scratch / "sub");
    const std::string input_again = (scratch / "sub" / ".." / "p.cls").string();
    portable::set_env("QIV_COPY_PATH", input_again);
    const auto [err, box] = convert("p.cls");
    EXPECT_EQ(err, as_written_by_the_module("Невозможно открыть файл:\n " + input_again + " \n на 'запись' \n"));
    EXPECT_EQ(box, "Ошибка работы с файлом.\n Код ошибки=-2 \n Расчет прерван....\n");
    std::ifstream in((scratch / "p.cls").string());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "GOTO/1,2,3,0,0,1\n");
    portable::unset_env("QIV_COPY_PATH");
}

}  // namespace
