// The frame around a CLSF conversion's body: the header with the date, the MIN/MAX trailer and
// the starting values of the tracked columns. Internal to batch/.
#ifndef QIV_CLSF_FRAME_H
#define QIV_CLSF_FRAME_H

#include <cstdio>

#include "convert.h"

inline constexpr int CLSF_COLUMN_COUNT = 6;  // A1 B1 C1 | A2 B2 C2
inline constexpr double CLSF_MIN_START = 999999.999;
inline constexpr double CLSF_MAX_START = -999999.999;

bool write_clsf_header(std::FILE* output, const ConversionOptions& options);
bool write_clsf_trailer(std::FILE* output, const double* minima, const double* maxima);

#endif
