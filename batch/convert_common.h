// What the two converters share: the line pieces, the solver choice and the file handling of
// the path forms. Internal to batch/.
#ifndef QIV_CONVERT_COMMON_H
#define QIV_CONVERT_COMMON_H

#include <cstddef>
#include <cstdio>

#include "kinematics.h"

// A line arrives in pieces of at most 127 characters; each piece is handled as a line of its own.
#ifndef QIV_LINE_PIECE_SIZE
#define QIV_LINE_PIECE_SIZE 128
#endif
inline constexpr std::size_t LINE_PIECE_SIZE = QIV_LINE_PIECE_SIZE;

// Turns every LF and CR of a piece into a blank, so that the annotation follows on the same line.
void blank_line_ends(char* piece);

// solve_kinematics for a model number, spherical_transform for a negative one.
void convert_angles(int kinematic_type, int direction, AngleSet& angles, ToolAxis& axis);

using stream_converter = int (*)(int kinematic_type, int direction, std::FILE* input, std::FILE* output);

// Opens both files, runs the stream form and closes them, with the path forms' messages.
int convert_between_paths(stream_converter convert, int kinematic_type, int direction,
                          const char* input_path, const char* output_path);

#endif
