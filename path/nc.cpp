// The NC analysis: the NC conversion decides the angles, so each line is only checked, and the
// comment test, which reads a line as the conversion reads its A, B and C words.
#include <cstring>
#include <utility>

#include "kinematics.h"
#include "path_internal.h"

namespace {

constexpr char axis_letters[PATH_AXES] = {'A', 'B', 'C'};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The characters the conversion takes into the run behind an axis letter.
bool is_run_char(char c) { return is_digit(c) || c == '+' || c == '-' || c == '.' || c == ' '; }

// Whether "%lf" reads a number from a run: blanks, one optional sign, then a digit or a point
// and a digit. A run holds no letter, so no exponent, "inf" or "nan" can follow, and it is
// shorter than a line piece, so its number is finite.
bool run_holds_number(const char* c, const char* end) {
    while (c < end && *c == ' ') ++c;
    if (c < end && (*c == '+' || *c == '-')) ++c;
    if (c < end && is_digit(*c)) return true;
    return c + 1 < end && *c == '.' && is_digit(c[1]);
}

// The comment state after each character up to position; the state in force at a character
// is the one before it.
PathComment step(PathComment state, char c) {
    switch (state) {
    case PathComment::none:
        if (c == '(') return PathComment::parentheses;
        if (c == ';') return PathComment::to_line_end;
        return state;
    case PathComment::parentheses:
        return c == ')' ? PathComment::none : state;
    case PathComment::to_line_end:
        return state;
    }
    return state;
}

}  // namespace

PathCommentScan path_scan_comments(std::string_view text, PathComment at_start) {
    const char* begin = text.data();
    const void* nul = std::memchr(begin, '\0', text.size());
    const char* end = nul != nullptr ? static_cast<const char*>(nul) : begin + text.size();

    // The first occurrence of each letter, and whether a word stands there.
    const char* word_at[PATH_AXES] = {};
    for (int n = 0; n < PATH_AXES; ++n) {
        const void* found = std::memchr(begin, axis_letters[n], static_cast<std::size_t>(end - begin));
        if (found == nullptr) continue;
        const char* letter = static_cast<const char*>(found);
        const char* run_end = letter + 1;
        while (run_end < end && is_run_char(*run_end)) ++run_end;
        if (run_end > letter + 1 && run_holds_number(letter + 1, run_end)) word_at[n] = letter;
    }

    PathCommentScan scan;
    PathComment state = at_start;
    for (const char* c = begin; c < end; ++c) {
        if (state != PathComment::none) {
            for (const char* word : word_at)
                if (word == c) scan.axis_word_in_comment = true;
        }
        state = step(state, *c);
    }
    scan.at_end = state;
    return scan;
}

struct PathNcAnalysis::Engine {
    MachineRow machine;
    PathSink sink;
    SummaryBuilder summary;
    PathComment comment = PathComment::none;
    PathRow out;

    Engine(const MachineRow& m, const PathOptions& o, PathSink s) : machine(m), sink(std::move(s)), summary(m, o, true) {}
};

PathNcAnalysis::PathNcAnalysis(const MachineRow& machine, const PathOptions& options, PathSink sink) {
    require_valid(machine, options);
    engine_ = std::make_unique<Engine>(machine, options, std::move(sink));
}

PathNcAnalysis::~PathNcAnalysis() = default;

void PathNcAnalysis::add(const PathNcLine& line) {
    Engine& e = *engine_;
    PathRow& row = e.out;
    row.line = line.line;
    // The vector the conversion writes for the line: from all three angles it holds.
    AngleSet held{};
    for (int n = 0; n < PATH_AXES; ++n) held.slot[n] = line.angles[n];
    ToolAxis axis{0, 0, 0};
    solve_kinematics(solver_type(e.machine.model), TO_VECTOR, held, axis);
    row.vector[0] = axis.i;
    row.vector[1] = axis.j;
    row.vector[2] = axis.k;
    for (int n = 0; n < PATH_AXES; ++n) row.angles[n] = e.machine.axes[n].present ? line.angles[n] : 0.0;
    row.solution = 0;
    row.flags = outside_limits(e.machine, row.angles) ? PATH_LIMIT : 0u;
    const PathCommentScan scan = path_scan_comments(line.text, line.continues_line ? e.comment : PathComment::none);
    e.comment = scan.at_end;
    if (scan.axis_word_in_comment) row.flags |= PATH_COMMENT;
    row.text.assign(line.text.data(), line.text.size());
    e.summary.add(row);
    if (e.sink) e.sink(row);
}

PathSummary PathNcAnalysis::finish() { return engine_->summary.summary(); }
