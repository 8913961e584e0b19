// The analysed path as its writers see it: plain records, no behaviour.
#ifndef QIV_PATH_TYPES_H
#define QIV_PATH_TYPES_H

#include <string>
#include <vector>

#include "machine_row.h"

inline constexpr int PATH_AXES = 3;   // A, B, C, in this order everywhere
static_assert(PATH_AXES == AXIS_COUNT, "a row's axes are the path's");

// Flags of one row; a row may carry several.
enum PathFlag : unsigned {
    PATH_LIMIT = 1u,        // the chosen angles lie outside the travel limits (no candidate inside)
    PATH_ORIENTATION = 2u,  // the chosen angles do not point the tool along the row's vector
    PATH_JUMP = 4u,         // some axis moves more than the allowed step from the previous row
    PATH_POLE = 8u,         // tool along Z on a machine with a C axis: C kept from the previous row
};
inline constexpr int PATH_FLAG_KINDS = 4;
// Names as they appear in CSV, JSON and the page, indexed by bit position.
inline constexpr const char* PATH_FLAG_NAMES[PATH_FLAG_KINDS] = {"limit", "orientation", "jump", "pole"};

// One analysed row, delivered in file order once its choice is final.
struct PathRow {
    long line = 0;              // 1-based line number in the file
    double vector[3] = {};      // i, j, k as read
    double angles[PATH_AXES] = {};  // chosen A, B, C in degrees; 0 for an axis the machine lacks
    int solution = 0;           // 1..4: the solution the angles are a form of; 0 for NC rows
    unsigned flags = 0;         // PathFlag bits
    std::string text;           // the record's text, without its line end
};

struct PathFlagCount {
    long count = 0;
    long first_line = 0;        // 0 when count is 0
};

struct PathSummary {
    MachineRow machine;                     // the catalogue's row; its model one of the solver's
    std::string file;                       // as the user named it (UTF-8)
    bool nc = false;                        // an NC program (else CLSF)
    long rows = 0;
    bool fits = true;                       // no row flagged limit or orientation
    PathFlagCount flags[PATH_FLAG_KINDS];   // indexed by bit position of PathFlag
    long largest_jump_line = 0;             // 0 when no row moved
    double largest_jump = 0.0;              // degrees, the largest single-axis step
    double axis_min[PATH_AXES] = {};        // of the chosen angles
    double axis_max[PATH_AXES] = {};
    double axis_travel[PATH_AXES] = {};     // sum of |step|
    double total_travel = 0.0;
    double max_step = 10.0;                 // the jump threshold used
    bool committed_early = false;           // paths stayed apart too long: best path so far committed
    std::vector<PathRow> first_flagged;     // the first 100 flagged rows, in file order
};

#endif
