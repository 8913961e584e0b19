// Apply in file mode: the file named in FILESTR is converted into its annotated ".log" copy, or
// into the file QIV_COPY_PATH names. Everything the host provides (settings, clock, paths, where
// texts go) is dealt with here.
#include "file_mode.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "catalogue.h"
#include "convert.h"
#include "cp1251.h"
#include "dialog.h"
#include "fields.h"
#include "format.h"
#include "host_path.h"
#include "messages.h"
#include "whole_file.h"

namespace {

// Pieces of the produced file as the listing window receives them.
constexpr int ECHO_PIECE_SIZE = 132;

constexpr const char* READ_FAILURE = u8"Невозможно открыть файл:\n %s \n на 'чтение' \n"_cp1251;
constexpr const char* OPEN_FAILURE = u8"Невозможно открыть файл:\n %s \n на 'запись' \n"_cp1251;
constexpr const char* WRITE_FAILURE = u8"Ошибка записи в файл:\n %s \n"_cp1251;

// The integer that all of text spells, in strtoll's reading.
bool whole_number(const char* text, long long& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && *end == '\0';
}

ConversionOptions conversion_options(int kinematic_type, int direction) {
    ConversionOptions options;
    options.kinematic_type = kinematic_type;
    options.direction = direction;
    bool set = false;
    const std::string jobs = host_variable("QIV_JOBS", set);
    options.jobs = conversion_jobs(set ? jobs.c_str() : nullptr);
    const std::string epoch = host_variable("SOURCE_DATE_EPOCH", set);
    options.date_text = header_date_text(set ? epoch.c_str() : nullptr, std::time(nullptr));
    return options;
}

using StreamConverter = ConversionResult (*)(const ConversionOptions&, std::FILE*, std::FILE*);

// The copy of input at copy_path ("-": standard output). A file receives it only complete; through
// a link, the file it names is replaced. A device or a pipe takes it as it comes, as standard
// output does. rereadable: whether the copy can be read back from copy_path afterwards.
ConversionResult write_copy(const ConversionOptions& options, StreamConverter convert, const std::filesystem::path& input,
                            const std::string& copy_path, bool& rereadable) {
    namespace fs = std::filesystem;
    rereadable = false;
    files::WholeFile copy;
    if (copy_path == host_path::STANDARD_OUTPUT) {
        // Standard output stays in the mode it has: on Windows text mode, as a copy in a file is written.
        copy.open_standard_output(false);
    } else {
        const fs::path destination = host_path::to_native(copy_path);
        std::error_code error;
        const fs::file_status status = fs::status(destination, error);
        // The input under another name is never replaced.
        if (files::same_file(input, destination) || !copy.open(destination, files::FILE_MODE_COPY))
            return {ConversionStatus::output_unopenable, 0};
        rereadable = !fs::exists(status) || fs::is_regular_file(status);
    }
    std::FILE* in = open_conversion_input(input);
    if (in == nullptr) return {ConversionStatus::input_unreadable, 0};
    ConversionResult result = convert(options, in, copy.stream());
    std::fclose(in);
    if (result.status == ConversionStatus::done && !copy.commit()) result = {ConversionStatus::write_failed, 0};
    return result;
}

// What a failed conversion tells on standard error, and the code its box shows.
int report_failure(const ConversionResult& result, const std::string& input, const std::string& output) {
    switch (result.status) {
    case ConversionStatus::input_unreadable:
        report_to_standard_error(format_text(READ_FAILURE, input.c_str()).c_str());
        return -1;
    case ConversionStatus::output_unopenable:
        report_to_standard_error(format_text(OPEN_FAILURE, output.c_str()).c_str());
        return -2;
    case ConversionStatus::write_failed:
        report_to_standard_error(format_text(WRITE_FAILURE, output.c_str()).c_str());
        return -3;
    case ConversionStatus::done: break;
    }
    return 0;
}

// The produced file, under a header naming the machine and the direction.
void echo_to_listing(const std::string& output, const char* prefix, int direction) {
    std::FILE* file = host_path::open(host_path::to_native(output), "r");
    if (file == nullptr) {
        show_box(READ_FAILURE, output.c_str());
        return;
    }
    const char* rule = "\n-----------------------------------------------";
    UF_UI_open_listing_window();
    UF_UI_write_listing_window(rule);
    UF_UI_write_listing_window(format_text(u8"\nФайл: %s "_cp1251, output.c_str()).c_str());
    UF_UI_write_listing_window(format_text(u8"\nОборудование: %s "_cp1251, prefix).c_str());
    UF_UI_write_listing_window(direction != 0 ? u8"\nТип преобразования: (i,j,k)->(A,B,C) "_cp1251
                                              : u8"\nТип преобразования: (A,B,C)->(i,j,k) "_cp1251);
    UF_UI_write_listing_window((std::string(rule) + "\n").c_str());
    char piece[ECHO_PIECE_SIZE];
    while (std::fgets(piece, sizeof piece, file) != nullptr) UF_UI_write_listing_window(piece);
    std::fclose(file);
}

}  // namespace

int conversion_jobs(const char* setting) {
    long long n = 0;
    if (whole_number(setting, n) && n >= 1 && n <= INT_MAX) return static_cast<int>(n);
    return default_conversion_jobs(std::thread::hardware_concurrency());
}

int default_conversion_jobs(unsigned cores) {
    if (cores < 1) return 1;
    const unsigned jobs = cores >= 3 ? cores - 1 : cores;
    return jobs < INT_MAX ? static_cast<int>(jobs) : INT_MAX;
}

std::string header_date_text(const char* source_date_epoch, std::time_t now) {
    long long seconds = 0;
    std::tm tm{};
    if (whole_number(source_date_epoch, seconds) && utc_calendar(seconds, tm)) {
        std::string text = ctime_text(tm);
        if (!text.empty()) return text;
    }
    const std::tm* local = std::localtime(&now);
    return local != nullptr ? ctime_text(*local) : "";
}

int run_file_mode(int dialog_id, StylerItemValue& value, const Catalogue& catalogue, int row_index, const char* prefix,
                  int listing, int direction) {
    // Paths of any length are taken: both are held in texts of their own size.
    const char* text = ask_text(dialog_id, value, ITEM_FILESTR);
    const std::string input = text != nullptr ? text : "";
    UF_STYLER_free_value(&value);

    // A query that fails counts as a missing file.
    int missing = 1;
    report_host_error(UF_CFI_ask_file_exist(input.c_str(), &missing));
    if (missing != 0) {
        show_box(u8"Файл не существует->\n %s \n Расчет прерван...."_cp1251, input.c_str());
        return 0;
    }
    bool set = false;
    std::string output = host_variable("QIV_COPY_PATH", set);
    if (output.empty()) output = input + ".log";
    if (row_index >= catalogue.size()) return 0;

    const int type = converter_type(selected_row(catalogue, row_index));
    const ConversionOptions options = conversion_options(type, direction != 0 ? TO_ANGLES : TO_VECTOR);
    bool rereadable = false;
    const ConversionResult result =
        write_copy(options, direction != 0 ? convert_clsf_stream : convert_nc_stream, host_path::to_native(input), output, rereadable);
    if (result.status != ConversionStatus::done) {
        show_box(u8"Ошибка работы с файлом.\n Код ошибки=%d \n Расчет прерван...."_cp1251, report_failure(result, input, output));
        return 0;
    }
    show_box(u8"Файл  ->\n %s \n создан ... \n Число просмотренных строк =%d "_cp1251, output.c_str(), result.lines);
    if (listing != 1 || !rereadable) return 0;
    echo_to_listing(output, prefix, direction);
    return 0;
}
