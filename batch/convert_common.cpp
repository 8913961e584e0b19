/*
 * Holds the steps around a conversion: editing line ends, growing the output buffer, choosing the
 * solver, and opening and closing the files. convert_between_paths ties the file part together: it
 * probes the input, opens the output, runs the converter it is handed and lets a failed close turn
 * success into a write failure.
 */
#include "convert_common.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "convert.h"
#include "host_path.h"

namespace {

// Some systems open a folder for reading and fail only at the first read: find that out before
// the output is created.
bool first_read_fails(std::FILE* input) {
    int c = std::getc(input);
    // An empty file also gives EOF, but without the error flag, so it counts as readable.
    if (c == EOF) return std::ferror(input) != 0;
    std::ungetc(c, input);
    return false;
}

}  // namespace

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
    // Each hit is blanked and stepped over; a CR in the last place leaves a search of zero bytes,
    // which ends the loop.
    for (char* c = to; (c = static_cast<char*>(std::memchr(c, '\r', static_cast<std::size_t>(end - c)))) != nullptr;) *c++ = ' ';
    return end;
}

std::size_t drop_cr_before_lf(char* text, std::size_t length) {
    char* const end = text + length;
    char* cr = static_cast<char*>(std::memchr(text, '\r', length));
    if (cr == nullptr) return length;
    char* to = cr;
    // Compacts in place, which works because to never overtakes from. Only the CR right before the
    // LF goes: CR CR LF becomes CR LF, length 2.
    for (const char* from = cr; from < end; ++from)
        if (!(*from == '\r' && from + 1 < end && from[1] == '\n')) *to++ = *from;
    return static_cast<std::size_t>(to - text);
}

char* output_room(OutputBuffer& out, std::size_t room) {
    if (out.capacity - out.size < room) {
        // Doubles the capacity unless that is too little: with 90 of 100 bytes used, room 50 gives
        // 200, room 500 gives 590. Growing moves the text, so pointers from earlier calls no
        // longer hold.
        std::size_t capacity = out.capacity * 2 > out.size + room ? out.capacity * 2 : out.size + room;
        std::unique_ptr<char[]> data(new char[capacity]);
        if (out.size > 0) std::memcpy(data.get(), out.data.get(), out.size);
        out.data = std::move(data);
        out.capacity = capacity;
    }
    return out.data.get() + out.size;
}

void convert_angles(int kinematic_type, int direction, AngleSet& angles, ToolAxis& axis, int solutions) {
    // Model 0 goes to the solver as well; the spherical branch ignores solutions.
    if (kinematic_type >= 0) solve_kinematics_first(kinematic_type, direction, solutions, angles, axis);
    else spherical_transform(direction, angles, axis);
}

ConversionResult conversion_result(int count_or_code) {
    switch (count_or_code) {
    case CONVERT_INPUT_FAILED: return {ConversionStatus::input_unreadable, 0};
    case CONVERT_WRITE_FAILED: return {ConversionStatus::write_failed, 0};
    default: return {ConversionStatus::done, count_or_code};
    }
}

std::FILE* open_conversion_input(const std::filesystem::path& input_path) {
    std::FILE* input = host_path::open(input_path, "rb");
    if (input != nullptr && first_read_fails(input)) {
        std::fclose(input);
        return nullptr;
    }
    return input;
}

ConversionResult convert_between_paths(stream_converter convert, const ConversionOptions& options,
                                       const std::filesystem::path& input_path, const std::filesystem::path& output_path) {
    std::FILE* input = open_conversion_input(input_path);
    if (input == nullptr) return {ConversionStatus::input_unreadable, 0};
    // Opening the input again for writing, under any of its names, would empty it before it is read.
    std::error_code error;
    // equivalent gives false when it cannot compare the two, as with an output that does not exist
    // yet, and the conversion goes on.
    bool same_file = std::filesystem::equivalent(input_path, output_path, error) && !error;
    // Mode "w" empties an existing file, so this waits until the input has proved readable.
    std::FILE* output = same_file ? nullptr : host_path::open(output_path, "w");
    if (output == nullptr) {
        std::fclose(input);
        return {ConversionStatus::output_unopenable, 0};
    }
    ConversionResult result = convert(options, input, output);
    std::fclose(input);
    // Buffered text may be written only at the close, so a full disk can show up here first. An
    // earlier failure keeps its own status.
    if (std::fclose(output) != 0 && result.status == ConversionStatus::done) result = {ConversionStatus::write_failed, 0};
    return result;
}
