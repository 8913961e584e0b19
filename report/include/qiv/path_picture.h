// The picture of a path: one panel per rotary axis the machine has, the chosen angles along the
// rows, the travel limits and the flagged rows.
#ifndef QIV_PATH_PICTURE_H
#define QIV_PATH_PICTURE_H

#include <cstddef>
#include <string>
#include <vector>

#include "qiv/path_types.h"

// A run of consecutive rows drawn as one horizontal sample. It keeps what the picture needs of
// every row in it: the first, last, smallest and largest angle of each axis (so no peak is lost)
// and the flags of all of them (so no flagged row is lost).
struct PathSample {
    long first_row = 0;      // 0-based index of the run's first row
    long rows = 0;
    long first_line = 0;     // line numbers of the run's first and last row
    long last_line = 0;
    double first[PATH_AXES] = {};
    double last[PATH_AXES] = {};
    double min[PATH_AXES] = {};
    double max[PATH_AXES] = {};
    bool min_first[PATH_AXES] = {};  // the smallest came before the largest
    unsigned flags = 0;              // all flags of the run's rows
    // Rows flagged limit: per axis, the range of their angles that lie outside that axis's limits.
    bool outside[PATH_AXES] = {};
    double outside_min[PATH_AXES] = {};
    double outside_max[PATH_AXES] = {};
    // Rows flagged jump: per axis, the range the steps of more than max_step span.
    bool jumped[PATH_AXES] = {};
    double jump_min[PATH_AXES] = {};
    double jump_max[PATH_AXES] = {};
};

// Collects the rows as they arrive, their number unknown in advance, in at most
// 2 * PATH_PICTURE_SAMPLES runs of equal width: when they are full, neighbours merge pairwise and
// the width doubles. samples() gives at most PATH_PICTURE_SAMPLES of them, so a million rows make
// a picture of the same size as two thousand.
inline constexpr std::size_t PATH_PICTURE_SAMPLES = 2048;

class PathSamples {
public:
    PathSamples(const MachineRow& machine, double max_step);
    void add(const PathRow& row);
    long rows() const { return rows_; }
    const MachineRow& machine() const { return machine_; }
    std::vector<PathSample> samples() const;

private:
    void merge_pairs();
    MachineRow machine_;
    double max_step_;
    std::vector<PathSample> runs_;
    long width_ = 1;  // rows per run
    long rows_ = 0;
    double previous_[PATH_AXES] = {};
};

// Joins sample b, which follows a, into a.
void merge_path_samples(PathSample& a, const PathSample& b);

// The picture as an SVG document, 1400 x 1000 units, UTF-8, names escaped. Without the XML
// declaration (standalone false) it can sit inside an HTML page.
std::string path_svg(const PathSummary& summary, const PathSamples& samples, bool standalone = true);

// The colours of the picture, for the page's legend and for tests that look at a rendering.
struct PathPictureColours {
    const char* curve;
    const char* band;        // inside the travel limits
    const char* limit_line;
    const char* limit_row;   // rows flagged limit
    const char* jump;
    const char* pole;
    const char* orientation;
};
inline constexpr PathPictureColours PATH_PICTURE_COLOURS = {
    "#1f4fbf", "#dcefdc", "#2e7d32", "#d62728", "#ff8c00", "#a0a0a0", "#9c27b0",
};

#endif
