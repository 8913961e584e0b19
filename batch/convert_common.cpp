#include "convert_common.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "convert.h"
#include "cp1251.h"

namespace {

// Room for any real path besides the text; a longer one is cut, never written past.
constexpr std::size_t MESSAGE_SIZE = 4352;

// The path goes into the text first, so that a '%' in a file name is never read as a format.
void report_file_problem(const char* text, const char* path) {
    char message[MESSAGE_SIZE];
    std::snprintf(message, sizeof message, text, path);
    std::fputs(message, stderr);
}

void report_read_failure(const char* path) {
    report_file_problem(u8"Невозможно открыть файл:\n %s \n на 'чтение' \n"_cp1251, path);
}
void report_open_failure(const char* path) {
    report_file_problem(u8"Невозможно открыть файл:\n %s \n на 'запись' \n"_cp1251, path);
}
void report_write_failure(const char* path) {
    report_file_problem(u8"Ошибка записи в файл:\n %s \n"_cp1251, path);
}

// The path as this system spells it.
std::string native_path(const char* host_path) {
    std::string path = host_path;
#ifndef _WIN32
    for (char& c : path)
        if (c == '\\') c = '/';
#endif
    return path;
}

// Some systems open a folder for reading and fail only at the first read: find that out before
// the output is created.
bool first_read_fails(std::FILE* input) {
    int c = std::getc(input);
    if (c == EOF) return std::ferror(input) != 0;
    std::ungetc(c, input);
    return false;
}

}  // namespace

std::FILE* open_host_path(const char* path, const char* mode) { return std::fopen(native_path(path).c_str(), mode); }

void blank_line_ends(char* piece, std::size_t length) {
    for (std::size_t n = 0; n < length; ++n)
        if (piece[n] == '\n' || piece[n] == '\r') piece[n] = ' ';
}

char* copy_blanking_line_ends(char* to, const char* text, std::size_t length, bool may_hold_cr) {
    std::memcpy(to, text, length);
    char* const end = to + length;
    // A piece ends at its first LF, so only its last character can be one; CRs may be anywhere.
    if (length > 0 && end[-1] == '\n') end[-1] = ' ';
    if (!may_hold_cr) return end;
    for (char* c = to; (c = static_cast<char*>(std::memchr(c, '\r', static_cast<std::size_t>(end - c)))) != nullptr;) *c++ = ' ';
    return end;
}

std::size_t drop_cr_before_lf(char* text, std::size_t length) {
    char* const end = text + length;
    char* cr = static_cast<char*>(std::memchr(text, '\r', length));
    if (cr == nullptr) return length;
    char* to = cr;
    for (const char* from = cr; from < end; ++from)
        if (!(*from == '\r' && from + 1 < end && from[1] == '\n')) *to++ = *from;
    return static_cast<std::size_t>(to - text);
}

char* output_room(OutputBuffer& out, std::size_t room) {
    if (out.capacity - out.size < room) {
        std::size_t capacity = out.capacity * 2 > out.size + room ? out.capacity * 2 : out.size + room;
        std::unique_ptr<char[]> data(new char[capacity]);
        if (out.size > 0) std::memcpy(data.get(), out.data.get(), out.size);
        out.data = std::move(data);
        out.capacity = capacity;
    }
    return out.data.get() + out.size;
}

void convert_angles(int kinematic_type, int direction, AngleSet& angles, ToolAxis& axis, int solutions) {
    if (kinematic_type >= 0) solve_kinematics_first(kinematic_type, direction, solutions, angles, axis);
    else spherical_transform(direction, angles, axis);
}

int convert_between_paths(stream_converter convert, int kinematic_type, int direction,
                          const char* input_path, const char* output_path, int jobs) {
    if (input_path == nullptr || output_path == nullptr) return CONVERT_INPUT_FAILED;
    std::FILE* input = open_host_path(input_path, "rb");
    if (input == nullptr || first_read_fails(input)) {
        if (input != nullptr) std::fclose(input);
        report_read_failure(input_path);
        return CONVERT_INPUT_FAILED;
    }
    // Opening the input again for writing, under any of its names, would empty it before it is read.
    std::error_code error;
    bool same_file = std::filesystem::equivalent(native_path(input_path), native_path(output_path), error) && !error;
    std::FILE* output = same_file ? nullptr : open_host_path(output_path, "w");
    if (output == nullptr) {
        std::fclose(input);
        report_open_failure(output_path);
        return CONVERT_OUTPUT_FAILED;
    }
    int result = convert(kinematic_type, direction, input, output, jobs);
    std::fclose(input);
    if (std::fclose(output) != 0 && result >= 0) result = CONVERT_WRITE_FAILED;
    if (result == CONVERT_INPUT_FAILED) report_read_failure(input_path);
    if (result == CONVERT_WRITE_FAILED) report_write_failure(output_path);
    return result;
}
