// Built with line pieces of 512 bytes, so that a run of 400 digits arrives in one piece and
// reads as infinity: it must count as a run without a number.
#include <gtest/gtest.h>

#include <string>

#include "batch_files.h"
#include "convert.h"

namespace {

using namespace batch_test;

ConversionOptions options(int direction) {
    ConversionOptions o;
    o.direction = direction;
    return o;
}

// The annotations of a conversion, each line's own text cut off.
std::string annotations(const std::string& program) {
    Scratch dir;
    write_bytes(dir.file("in"), program);
    EXPECT_EQ(convert_nc_program(options(0), dir.file("in"), dir.file("out")).status, ConversionStatus::done);
    std::string output = read_text(dir.file("out"));
    std::string kept;
    for (std::size_t at = output.find("  $$  "); at != std::string::npos; at = output.find("  $$  ", at + 1))
        kept += output.substr(at, output.find('\n', at) - at + 1);
    return kept;
}

TEST(wide_pieces, infinite_runs_leave_angle_and_mode) {
    const std::string digits(400, '9');
    std::string program = "A10\nA" + digits + "\nG" + digits + " A5\nG91\nC" + digits + "\nC1\n";
    std::string same_without_numbers = "A10\nA\nG A5\nG91\nC\nC1\n";
    EXPECT_EQ(annotations(program), annotations(same_without_numbers));
    EXPECT_NE(annotations("A10\nA5\n"), annotations("A10\nA10\n"));  // the comparison can fail
}

TEST(wide_pieces, non_finite_clsf_axis_copied) {
    Scratch dir;
    std::string record = "GOTO/1,2,3,0,0," + std::string(400, '9') + "\n";
    write_bytes(dir.file("in"), record);
    EXPECT_EQ(convert_clsf_file(options(1), dir.file("in"), dir.file("out")), (ConversionResult{ConversionStatus::done, 1}));
    EXPECT_NE(read_text(dir.file("out")).find("\n" + record + "$$ ===="), std::string::npos);
}

}  // namespace
