// The path analysis: one continuous set of rotary angles over a whole file, chosen so that the
// machine stays inside its travel limits and moves as little as it can, and checked row by row.
// Pure: rows come in from the caller's reader, analysed rows go out through a sink in file order.
#ifndef QIV_PATH_H
#define QIV_PATH_H

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "qiv/path_types.h"

inline constexpr int PATH_MAX_SOLUTIONS = 4;
inline constexpr int PATH_FIRST_FLAGGED = 100;  // rows kept in PathSummary::first_flagged

struct PathOptions {
    double max_step = 10.0;          // a step of any axis above this many degrees is a jump
    bool has_start = false;          // the machine stands at start: the first row's step counts
                                     // (travel, jump), and vertical rows first take its C
    double start[PATH_AXES] = {};
    int solution = 0;                // 1..4: only that solution's forms are candidates; 0 all
    // Rows held while the surviving paths still disagree about them; beyond, the older half
    // follows the best path so far (PathSummary::committed_early). 50000 rows stay under 30 MiB
    // on models with four solutions, room left for the caller's reading within 64 MiB.
    long max_pending_rows = 50000;
};

// What keeps machine and options from being analysed, one line; empty when they can be. A
// PathAnalysis or PathNcAnalysis built from values it refuses throws std::invalid_argument
// with this text.
std::string path_check(const MachineRow& machine, const PathOptions& options);

// One motion record of a CLSF file, as the converter's reader gives it.
struct PathRecord {
    long line = 0;
    double vector[3] = {};       // i, j, k as read
    std::string_view text;       // the record's text, without its line end
};

// The solver's answer for one record: what the choice needs from the kinematic core. Pure and
// independent of every other row, so a caller may work it out on any thread and hand it to
// PathAnalysis::add in file order.
struct PathSolved {
    double unit[3] = {0, 0, 1};  // the vector as the solver conditions it, before any model's correction
    int solutions = 0;
    double angles[PATH_MAX_SOLUTIONS][PATH_AXES] = {};  // degrees, as the solver gives them
};
PathSolved path_solve(Model model, const double vector[3]);

// Receives each analysed row once its choice is final, in file order. The row is reused for the
// next call: copy what must outlive the call.
using PathSink = std::function<void(const PathRow&)>;

// The CLSF analysis: of all paths through the rows' candidates, one of least (exceedance,
// travel). Memory stays bounded whatever the number of rows. A record's text is copied.
class PathAnalysis {
public:
    PathAnalysis(const MachineRow& machine, const PathOptions& options, PathSink sink);
    ~PathAnalysis();
    PathAnalysis(const PathAnalysis&) = delete;
    PathAnalysis& operator=(const PathAnalysis&) = delete;

    void add(const PathRecord& record);
    // solved must be path_solve(machine.model, record.vector).
    void add(const PathRecord& record, const PathSolved& solved);
    // Delivers every row still held and returns the summary; file is left to the caller. Nothing
    // may be added afterwards.
    PathSummary finish();

    // Rows added whose choice is not yet delivered.
    long pending_rows() const;

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

// One line of an NC program with the angles the NC conversion holds after it.
struct PathNcLine {
    long line = 0;
    double angles[PATH_AXES] = {};  // A, B, C in degrees, G90/G91 applied
    std::string_view text;          // as the conversion reads it, without its line end
};

// The NC analysis: no choice to make, only the flags limit and jump, and the summary.
// Each row is delivered at once; its vector is the one the conversion writes for the line (the
// model's to-vector of the three angles held). Options other than max_step and start are not used.
class PathNcAnalysis {
public:
    PathNcAnalysis(const MachineRow& machine, const PathOptions& options, PathSink sink);
    ~PathNcAnalysis();
    PathNcAnalysis(const PathNcAnalysis&) = delete;
    PathNcAnalysis& operator=(const PathNcAnalysis&) = delete;

    void add(const PathNcLine& line);
    PathSummary finish();

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};


#endif
