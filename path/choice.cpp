// The whole-path choice: a Viterbi pass over the rows. Each state of a row is one candidate
// position (on a pole row, one candidate with one of the C values the row before may hand on);
// its cost is that of the cheapest path ending in it, (exceedance, travel) compared in that
// order. Every state keeps its predecessor, so the states of the rows still held form trees
// hanging from the current row. A state that no state of the next row chose dies, and its
// predecessor with it once that has no other successor: when the oldest row held is down to one
// living state, every path that can still win passes through it, and that row is final.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "path_internal.h"

namespace {

// A queue whose items keep one number from push to pop, for the rows and states held.
template <class T>
class Fifo {
public:
    std::uint64_t head() const { return head_; }
    std::uint64_t tail() const { return tail_; }
    bool empty() const { return head_ == tail_; }
    std::uint64_t size() const { return tail_ - head_; }
    T& operator[](std::uint64_t at) { return items_[at & mask_]; }
    const T& operator[](std::uint64_t at) const { return items_[at & mask_]; }

    std::uint64_t push(const T& item) {
        if (size() == items_.size()) grow();
        items_[tail_ & mask_] = item;
        return tail_++;
    }
    void pop(std::uint64_t count = 1) { head_ += count; }

    void push_range(const T* items, std::size_t count) {
        while (items_.size() - size() < count) grow();
        const std::size_t at = tail_ & mask_;
        const std::size_t first = std::min(count, items_.size() - at);
        std::copy(items, items + first, items_.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy(items + first, items + count, items_.begin());
        tail_ += count;
    }

    // count items from at on, into out.
    void copy_out(std::uint64_t from, std::size_t count, T* out) const {
        const std::size_t at = from & mask_;
        const std::size_t first = std::min(count, items_.size() - at);
        std::copy(items_.begin() + static_cast<std::ptrdiff_t>(at), items_.begin() + static_cast<std::ptrdiff_t>(at + first), out);
        std::copy(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(count - first), out + first);
    }

private:
    void grow() {
        const std::size_t capacity = items_.empty() ? 64 : items_.size() * 2;
        std::vector<T> items(capacity);
        const std::uint64_t mask = capacity - 1;
        for (std::uint64_t at = head_; at < tail_; ++at) items[at & mask] = std::move(items_[at & mask_]);
        items_ = std::move(items);
        mask_ = mask;
    }

    std::vector<T> items_;
    std::uint64_t mask_ = 0;
    std::uint64_t head_ = 0;
    std::uint64_t tail_ = 0;
};

struct Cost {
    double exceedance = 0.0;  // in EXCEEDANCE_UNITs
    double travel = 0.0;      // degrees
};

// Exceedance is counted in whole millionths of a degree, rounded up, so that its sums are exact:
// the two solutions of a symmetric axis exceed its limits by the same amount, and rounding must
// not decide between them when travel should. Any exceedance counts at least one unit.
constexpr double EXCEEDANCE_UNITS_PER_DEGREE = 1e6;
double exceedance_units(double degrees) { return std::ceil(degrees * EXCEEDANCE_UNITS_PER_DEGREE); }

bool cheaper(const Cost& a, const Cost& b) {
    return a.exceedance < b.exceedance || (a.exceedance == b.exceedance && a.travel < b.travel);
}

// Relative difference of two costs that counts as rounding when the final choice is made.
constexpr double ROUNDING = 1e-9;

constexpr std::uint32_t NO_PARENT = std::numeric_limits<std::uint32_t>::max();

struct Node {
    double angle[PATH_AXES];
    std::int32_t turns[PATH_AXES];  // of each angle over the solver's
    std::uint32_t parent;    // index among the states of the row before; NO_PARENT on the first row
    std::uint32_t children;  // living states of the next row that chose this one
    std::uint8_t solution;
    bool alive;
    // A pole row before any row has fixed C: its C is that of the first row that does, and
    // angle[C] only what the row takes if none ever does.
    bool c_free;
};

struct HeldRow {
    long line;
    double vector[3];
    double unit[3];
    std::uint64_t text_begin;
    std::uint32_t text_length;
    std::uint64_t first_node;
    std::uint32_t node_count;
    std::uint32_t alive;
    bool pole;
};

// A state of the newest row, with what the next row's choice needs.
struct FrontState {
    double angle[PATH_AXES];
    std::int32_t turns[PATH_AXES];
    Cost cost;
    int solution;
    bool alive;
    bool c_free;
};

// A final row waiting for its C: it lies before the first row that fixes C.
struct WaitingRow {
    PathRow row;
    std::int32_t turns[PATH_AXES];
    double unit[3];
};

}  // namespace

struct PathAnalysis::Engine {
    MachineRow machine;
    PathOptions options;
    PathSink sink;
    SummaryBuilder summary;
    Fifo<HeldRow> rows;
    Fifo<Node> nodes;
    Fifo<char> text;
    std::vector<FrontState> front;
    std::vector<FrontState> next_front;
    std::vector<std::uint32_t> next_parents;
    std::vector<Candidate> candidates;
    std::vector<WaitingRow> waiting;
    std::vector<std::uint32_t> best_path;  // by row held, for commit_best_so_far
    PathRow out;
    bool committed_early = false;
    bool finished = false;

    Engine(const MachineRow& m, const PathOptions& o, PathSink s) : machine(m), options(o), sink(std::move(s)), summary(m, o, false) {}

    double travel(const FrontState& from, const double* to, bool skip_c) const {
        double sum = 0.0;
        for (int n = 0; n < PATH_AXES; ++n) {
            if (!machine.axes[n].present || (n == AXIS_C && skip_c)) continue;
            sum += std::fabs(to[n] - from.angle[n]);
        }
        return sum;
    }

    void choose_first(const std::vector<Candidate>& cands, bool pole);
    void choose_next(const std::vector<Candidate>& cands, bool pole);
    void hold(const PathRecord& record, const PathSolved& solved, bool pole);
    void kill(std::uint64_t row_at, std::uint32_t index);
    void prune_before_newest();
    void deliver_settled();
    void deliver(const HeldRow& row, const Node& node);
    void emit(PathRow& row, const std::int32_t* turns, const double* unit);
    void settle_c(double c);
    void pin(std::uint64_t row_at, std::uint32_t index);
    std::uint32_t best_front() const;
    void commit_best_so_far();
    void add(const PathRecord& record, const PathSolved& solved);
};

void PathAnalysis::Engine::choose_first(const std::vector<Candidate>& cands, bool pole) {
    for (const Candidate& c : cands) {
        FrontState state{{c.angle[0], c.angle[1], c.angle[2]}, {c.turns[0], c.turns[1], c.turns[2]},
                         {exceedance_units(c.exceedance), 0.0}, c.solution, true, false};
        if (pole) {
            // The start fixes C as a row would; without one, C waits for the first row that does.
            if (options.has_start) {
                state.angle[AXIS_C] = options.start[AXIS_C];
                state.cost.exceedance += exceedance_units(axis_exceedance(machine.axes[AXIS_C], state.angle[AXIS_C]));
            } else {
                state.c_free = true;
            }
        }
        if (options.has_start) {
            const FrontState start{{options.start[0], options.start[1], options.start[2]}, {0, 0, 0}, {}, 0, true, false};
            state.cost.travel = travel(start, state.angle, false);
        }
        next_front.push_back(state);
        next_parents.push_back(NO_PARENT);
    }
}

void PathAnalysis::Engine::choose_next(const std::vector<Candidate>& cands, bool pole) {
    if (!pole) {
        for (const Candidate& c : cands) {
            std::uint32_t best = NO_PARENT;
            Cost best_cost;
            for (std::uint32_t x = 0; x < front.size(); ++x) {
                const FrontState& from = front[x];
                if (!from.alive) continue;
                const Cost cost{from.cost.exceedance, from.cost.travel + travel(from, c.angle, from.c_free)};
                if (best == NO_PARENT || cheaper(cost, best_cost)) {
                    best = x;
                    best_cost = cost;
                }
            }
            best_cost.exceedance += exceedance_units(c.exceedance);
            next_front.push_back({{c.angle[0], c.angle[1], c.angle[2]}, {c.turns[0], c.turns[1], c.turns[2]}, best_cost,
                                  c.solution, true, false});
            next_parents.push_back(best);
        }
        return;
    }
    // C is handed on: a state takes its C from its predecessor, so there is one state per
    // candidate and C value the row before holds (a free C counting as one value).
    const std::size_t candidate_count = cands.size();
    for (std::uint32_t g = 0; g < front.size(); ++g) {
        const FrontState& group = front[g];
        if (!group.alive) continue;
        bool seen = false;
        for (std::uint32_t x = 0; x < g && !seen; ++x) {
            const FrontState& other = front[x];
            seen = other.alive && other.c_free == group.c_free &&
                   (group.c_free || other.angle[AXIS_C] == group.angle[AXIS_C]);
        }
        if (seen) continue;
        for (std::size_t j = 0; j < candidate_count; ++j) {
            const Candidate& c = cands[j];
            std::uint32_t best = NO_PARENT;
            Cost best_cost;
            for (std::uint32_t x = g; x < front.size(); ++x) {
                const FrontState& from = front[x];
                if (!from.alive || from.c_free != group.c_free ||
                    (!group.c_free && from.angle[AXIS_C] != group.angle[AXIS_C]))
                    continue;
                const Cost cost{from.cost.exceedance, from.cost.travel + travel(from, c.angle, true)};
                if (best == NO_PARENT || cheaper(cost, best_cost)) {
                    best = x;
                    best_cost = cost;
                }
            }
            FrontState state{{c.angle[0], c.angle[1], c.angle[2]}, {c.turns[0], c.turns[1], c.turns[2]}, best_cost,
                             c.solution, true, group.c_free};
            if (!group.c_free) {
                state.angle[AXIS_C] = group.angle[AXIS_C];
                state.cost.exceedance += exceedance_units(axis_exceedance(machine.axes[AXIS_C], state.angle[AXIS_C]));
            }
            state.cost.exceedance += exceedance_units(c.exceedance);
            next_front.push_back(state);
            next_parents.push_back(best);
        }
    }
}

void PathAnalysis::Engine::hold(const PathRecord& record, const PathSolved& solved, bool pole) {
    HeldRow row{};
    row.line = record.line;
    for (int n = 0; n < 3; ++n) {
        row.vector[n] = record.vector[n];
        row.unit[n] = solved.unit[n];
    }
    row.text_begin = text.tail();
    row.text_length = static_cast<std::uint32_t>(record.text.size());
    text.push_range(record.text.data(), record.text.size());
    row.first_node = nodes.tail();
    row.node_count = static_cast<std::uint32_t>(next_front.size());
    row.alive = row.node_count;
    row.pole = pole;
    const HeldRow* parent_row = rows.empty() ? nullptr : &rows[rows.tail() - 1];
    for (std::size_t n = 0; n < next_front.size(); ++n) {
        const FrontState& state = next_front[n];
        const Node node{{state.angle[0], state.angle[1], state.angle[2]}, {state.turns[0], state.turns[1], state.turns[2]},
                        next_parents[n], 0, static_cast<std::uint8_t>(state.solution), true, state.c_free};
        nodes.push(node);
        if (parent_row != nullptr && node.parent != NO_PARENT) ++nodes[parent_row->first_node + node.parent].children;
    }
    rows.push(row);
}

void PathAnalysis::Engine::kill(std::uint64_t row_at, std::uint32_t index) {
    for (;;) {
        HeldRow& row = rows[row_at];
        Node& node = nodes[row.first_node + index];
        if (!node.alive) return;
        node.alive = false;
        --row.alive;
        if (row_at + 1 == rows.tail()) front[index].alive = false;
        if (row_at == rows.head() || node.parent == NO_PARENT) return;
        Node& parent = nodes[rows[row_at - 1].first_node + node.parent];
        if (!parent.alive || --parent.children > 0) return;
        --row_at;
        index = node.parent;
    }
}

// The row before the newest: its states that no new state chose die.
void PathAnalysis::Engine::prune_before_newest() {
    if (rows.size() < 2) return;
    const std::uint64_t row_at = rows.tail() - 2;
    const HeldRow& row = rows[row_at];
    for (std::uint32_t n = 0; n < row.node_count; ++n) {
        const Node& node = nodes[row.first_node + n];
        if (node.alive && node.children == 0) kill(row_at, n);
    }
}

void PathAnalysis::Engine::emit(PathRow& row, const std::int32_t* turns, const double* unit) {
    if (outside_limits(machine, row.angles)) row.flags |= PATH_LIMIT;
    if (!points_along(machine.model, row.angles, turns, unit)) row.flags |= PATH_ORIENTATION;
    summary.add(row);
    if (sink) sink(row);
}

void PathAnalysis::Engine::settle_c(double c) {
    for (WaitingRow& w : waiting) {
        w.row.angles[AXIS_C] = c;
        emit(w.row, w.turns, w.unit);
    }
    waiting.clear();
    for (std::uint64_t at = nodes.head(); at < nodes.tail(); ++at) {
        Node& node = nodes[at];
        if (node.c_free) {
            node.c_free = false;
            node.angle[AXIS_C] = c;
        }
    }
    for (FrontState& state : front) {
        if (state.c_free) {
            state.c_free = false;
            state.angle[AXIS_C] = c;
        }
    }
}

void PathAnalysis::Engine::deliver(const HeldRow& row, const Node& node) {
    out.line = row.line;
    for (int n = 0; n < 3; ++n) out.vector[n] = row.vector[n];
    for (int n = 0; n < PATH_AXES; ++n) out.angles[n] = node.angle[n];
    out.solution = node.solution;
    out.flags = row.pole ? PATH_POLE : 0u;
    out.text.resize(row.text_length);
    text.copy_out(row.text_begin, row.text_length, out.text.data());
    if (node.c_free) {
        waiting.push_back({out, {node.turns[0], node.turns[1], node.turns[2]}, {row.unit[0], row.unit[1], row.unit[2]}});
        return;
    }
    if (!waiting.empty()) settle_c(node.angle[AXIS_C]);
    emit(out, node.turns, row.unit);
}

void PathAnalysis::Engine::deliver_settled() {
    while (!rows.empty() && rows[rows.head()].alive == 1) {
        const HeldRow& row = rows[rows.head()];
        std::uint32_t index = 0;
        while (!nodes[row.first_node + index].alive) ++index;
        deliver(row, nodes[row.first_node + index]);
        text.pop(row.text_length);
        nodes.pop(row.node_count);
        rows.pop();
    }
}

// The cheapest state of the newest row. Paths that differ by a turn of an axis cost the same
// but for rounding: of those, the one nearest the middle of the limits, with the most room
// either way, is taken.
std::uint32_t PathAnalysis::Engine::best_front() const {
    std::uint32_t best = NO_PARENT;
    for (std::uint32_t x = 0; x < front.size(); ++x) {
        if (!front[x].alive) continue;
        if (best == NO_PARENT || cheaper(front[x].cost, front[best].cost)) best = x;
    }
    if (best == NO_PARENT) return best;
    const Cost least = front[best].cost;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= ROUNDING * (1.0 + std::fabs(b)); };
    const auto off_middle = [&](const FrontState& state) {
        double sum = 0.0;
        for (int n = 0; n < PATH_AXES; ++n) {
            const MachineRowAxis& axis = machine.axes[n];
            if (axis.present) sum += std::fabs(state.angle[n] - (axis.min / 2.0 + axis.max / 2.0));
        }
        return sum;
    };
    std::uint32_t chosen = best;
    for (std::uint32_t x = 0; x < front.size(); ++x) {
        const FrontState& state = front[x];
        if (!state.alive || x == best || state.cost.exceedance != least.exceedance || !near(state.cost.travel, least.travel))
            continue;
        if (off_middle(state) < off_middle(front[chosen])) chosen = x;
    }
    return chosen;
}

// Makes the state the only one left at its row: its rivals die, with every state that came
// from them.
void PathAnalysis::Engine::pin(std::uint64_t row_at, std::uint32_t index) {
    const std::uint32_t count = rows[row_at].node_count;
    for (std::uint32_t n = 0; n < count; ++n)
        if (n != index) kill(row_at, n);
    for (std::uint64_t at = row_at + 1; at < rows.tail(); ++at) {
        const HeldRow& row = rows[at];
        const HeldRow& before = rows[at - 1];
        for (std::uint32_t n = 0; n < row.node_count; ++n) {
            const Node& node = nodes[row.first_node + n];
            if (node.alive && !nodes[before.first_node + node.parent].alive) kill(at, n);
        }
    }
}

// The paths stayed apart for too long: the older half of the rows held follows the best path
// so far.
void PathAnalysis::Engine::commit_best_so_far() {
    committed_early = true;
    if (rows.empty()) {
        // Only rows waiting for C: they keep the C of the first one.
        if (!waiting.empty()) settle_c(waiting.front().row.angles[AXIS_C]);
        return;
    }
    const std::uint32_t best = best_front();
    best_path.resize(rows.size());
    std::uint32_t index = best;
    for (std::uint64_t at = rows.tail(); at-- > rows.head();) {
        best_path[at - rows.head()] = index;
        index = nodes[rows[at].first_node + index].parent;
    }
    // The rows waiting for C cannot wait any longer: they take the C the best path first
    // fixes, or their own when it fixes none.
    const Node& oldest = nodes[rows[rows.head()].first_node + best_path[0]];
    if (!waiting.empty() || oldest.c_free) {
        double c = !waiting.empty() ? waiting.front().row.angles[AXIS_C] : oldest.angle[AXIS_C];
        for (std::uint64_t at = rows.head(); at < rows.tail(); ++at) {
            const Node& node = nodes[rows[at].first_node + best_path[at - rows.head()]];
            if (!node.c_free) {
                c = node.angle[AXIS_C];
                break;
            }
        }
        settle_c(c);
    }
    const std::uint64_t pin_at = rows.head() + (rows.size() - 1) / 2;
    pin(pin_at, best_path[pin_at - rows.head()]);
    deliver_settled();
}

void PathAnalysis::Engine::add(const PathRecord& record, const PathSolved& solved) {
    if (finished) throw std::logic_error("path analysis: a row added after finish");
    const bool pole = is_pole(machine, solved);
    row_candidates(machine, options.solution, solved, pole, candidates);
    next_front.clear();
    next_parents.clear();
    if (front.empty()) choose_first(candidates, pole);
    else choose_next(candidates, pole);
    hold(record, solved, pole);
    std::swap(front, next_front);
    prune_before_newest();
    deliver_settled();
    if (static_cast<long>(rows.size() + waiting.size()) > options.max_pending_rows) commit_best_so_far();
}

PathAnalysis::PathAnalysis(const MachineRow& machine, const PathOptions& options, PathSink sink) {
    require_valid(machine, options);
    engine_ = std::make_unique<Engine>(machine, options, std::move(sink));
}

PathAnalysis::~PathAnalysis() = default;

void PathAnalysis::add(const PathRecord& record) { add(record, path_solve(engine_->machine.model, record.vector)); }

void PathAnalysis::add(const PathRecord& record, const PathSolved& solved) { engine_->add(record, solved); }

long PathAnalysis::pending_rows() const { return static_cast<long>(engine_->rows.size() + engine_->waiting.size()); }

PathSummary PathAnalysis::finish() {
    Engine& e = *engine_;
    if (!e.finished) {
        e.finished = true;
        const std::uint32_t best = e.best_front();
        if (best != NO_PARENT && !e.rows.empty()) {
            e.pin(e.rows.tail() - 1, best);
            e.deliver_settled();
        }
        // No row ever fixed C: the rows keep the C of the first one.
        if (!e.waiting.empty()) e.settle_c(e.waiting.front().row.angles[AXIS_C]);
        e.summary.summary().committed_early = e.committed_early;
    }
    return e.summary.summary();
}
