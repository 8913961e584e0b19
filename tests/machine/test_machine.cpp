// The machine's forward and inverse kinematics: the worked cases of each kind of machine, to
// their printed digits, and the round trip position -> tip -> position, with the tool axis along
// the model's chain, for every model and every allowed way of mounting its axes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "catalogue.h"
#include "chain.h"
#include "machine.h"
#include "machine_geometry.h"
#include "machines_file.h"
#include "support/files.h"

namespace {

constexpr AxisMount HEAD = AxisMount::head;
constexpr AxisMount TABLE = AxisMount::table;

struct Place {
    char axis;  // 'A', 'B' or 'C'
    AxisMount on;
    Vector3 point;
};

// A mounted machine of the model, each of its axes placed as given.
MachineGeometry machine(int model, std::vector<Place> places) {
    MachineGeometry g = chain_geometry(static_cast<Model>(model));
    for (const Place& p : places)
        for (int n = 0; n < g.axis_count; ++n)
            if (g.axes[n].chain.angle == p.axis - 'A') {
                g.axes[n].on = p.on;
                g.axes[n].point = p.point;
            }
    g.mounted = true;
    return g;
}

double distance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
double distance(const ToolAxis& a, const ToolAxis& b) { return std::hypot(a.i - b.i, a.j - b.j, a.k - b.k); }

std::string text(const Vector3& v) {
    char out[96];
    std::snprintf(out, sizeof out, "(%.9f, %.9f, %.9f)", v.x, v.y, v.z);
    return out;
}

struct WorkedCase {
    const char* what;
    MachineGeometry geometry;
    double tool_length;
    double angles[3];  // A, B, C
    Vector3 tip;       // the part point under the tip
    Vector3 position;  // X Y Z that puts it there
    ToolAxis axis;     // the tool axis in the part frame
    double digits;     // the worked figures' precision
};

constexpr double HALF_ROOT_3 = 0.8660254037844386;

// Worked by hand from the definitions; the other order of the trunnion's two table turns would
// give (90, -40, -80) for "A 90 C 90".
TEST(machine, worked_cases) {
    const MachineGeometry b_head_c_table = machine(3, {{'B', HEAD, {0, 0, 150}}, {'C', TABLE, {0, 0, 0}}});
    const MachineGeometry trunnion = machine(0, {{'A', TABLE, {0, 0, -80}}, {'C', TABLE, {10, 0, 0}}});
    const MachineGeometry head_head = machine(0, {{'A', HEAD, {0, 0, 200}}, {'C', HEAD, {0, 0, 0}}});
    const WorkedCase cases[] = {
        {"B head, C table: B 90", b_head_c_table, 100, {0, 90, 0}, {0, 0, 0}, {250, 0, -250}, {1, 0, 0}, 1e-9},
        {"B head, C table: B 90 C 90", b_head_c_table, 100, {0, 90, 90}, {10, 0, 0}, {250, -10, -250}, {0, 1, 0}, 1e-9},
        {"trunnion: A 90", trunnion, 100, {90, 0, 0}, {50, 0, 0}, {50, 80, -80}, {0, -1, 0}, 1e-9},
        {"trunnion: C 90", trunnion, 100, {0, 0, 90}, {50, 0, 0}, {10, -40, 0}, {0, 0, 1}, 1e-9},
        {"trunnion: A 90 C 90", trunnion, 100, {90, 0, 90}, {50, 0, 0}, {10, 80, -40}, {1, 0, 0}, 1e-9},
        {"trunnion: no tool length", trunnion, 0, {90, 0, 90}, {50, 0, 0}, {10, 80, -40}, {1, 0, 0}, 1e-9},
        {"head-head: A 30 C 90", head_head, 50, {30, 0, 90}, {0, 0, 0}, {125, 0, -33.4936491}, {0.5, 0, HALF_ROOT_3}, 1e-7},
        // A head pivoting about the gauge point: without the tool length the tip would miss by
        // L sin B in X and L (1 - cos B) in Z.
        {"B head through the gauge point: B 30", machine(6, {{'B', HEAD, {0, 0, 0}}}), 100, {0, 30, 0}, {0, 0, 0},
         {50, 0, -13.3974596}, {0.5, 0, HALF_ROOT_3}, 1e-7},
        // Model 8 turns about -x: A 90 lays the tool along +y, the tip towards -y.
        {"A head about -x: A 90", machine(8, {{'A', HEAD, {0, 0, 0}}}), 100, {90, 0, 0}, {0, 0, 0}, {0, 100, -100},
         {0, 1, 0}, 1e-9},
        {"A table about -x: A 90", machine(8, {{'A', TABLE, {0, 0, 0}}}), 100, {90, 0, 0}, {0, 0, 20}, {0, -20, 0},
         {0, 1, 0}, 1e-9},
    };
    for (const WorkedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 position = machine_position(c.geometry, c.tool_length, c.tip, c.angles);
        EXPECT_LE(distance(position, c.position), c.digits) << text(position);
        const TipAndAxis forward = tip_and_axis(c.geometry, c.tool_length, c.position, c.angles);
        EXPECT_LE(distance(forward.tip, c.tip), c.digits) << text(forward.tip);
        EXPECT_LE(distance(forward.axis, c.axis), 1e-15);
    }
}

// The example file's three machines with geometry are the worked cases' machines, so what is
// written for them stands on checked figures.
TEST(machine, the_example_files_machines) {
    Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(read_machines_file(support::read_bytes(support::source_dir() / "examples" / "machines.toml"), "machines.toml",
                                   catalogue, error))
        << error;
    const struct {
        const char* name;
        double angles[3];
        Vector3 tip;
        Vector3 position;
    } cases[] = {
        {"Trunnion AC", {90, 0, 90}, {50, 0, 0}, {10, 80, -40}},
        {"B head C table", {0, 90, 90}, {10, 0, 0}, {250, -10, -250}},
        {"Fork head AC", {30, 0, 90}, {0, 0, 0}, {125, 0, -33.4936491}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MachineGeometry* g = machine_geometry(catalogue, find_machine_row(catalogue, c.name));
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->tool_length.has_value());
        const Vector3 position = machine_position(*g, *g->tool_length, c.tip, c.angles);
        EXPECT_LE(distance(position, c.position), 1e-7) << text(position);
        EXPECT_EQ(outside_linear_travel(*g, position), -1);
    }
}

// At zero angles the machine frame and the part frame coincide and the tip is at the machine
// position, whatever the geometry; on a row without mounted axes it is there at any angles.
TEST(machine, tip_is_the_position_at_zero_angles_and_without_geometry) {
    const MachineGeometry g = machine(0, {{'A', TABLE, {3, -7, 11}}, {'C', HEAD, {-5, 2, 90}}});
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(tip_and_axis(g, 120, {1, 2, 3}, zero).tip, (Vector3{1, 2, 3}));
    MachineGeometry tcp_only = chain_geometry(Model::type_3);
    const double turned[3] = {0, 90, 90};
    const TipAndAxis t = tip_and_axis(tcp_only, 120, {1, 2, 3}, turned);
    EXPECT_EQ(t.tip, (Vector3{1, 2, 3}));
    EXPECT_LE(distance(t.axis, ToolAxis{0, 1, 0}), 1e-15);
}

double uniform_signed(std::mt19937_64& bits) { return static_cast<double>(bits() >> 11) * 0x1p-52 - 1.0; }

constexpr int MACHINES_PER_MOUNTING = 300;

// Every model, every mounting of its axes (the refused one as well, to see it refused), random
// points, tool length, position and angles.
TEST(machine, round_trip_for_every_model_and_mounting) {
    std::mt19937_64 bits(20260124);
    for (int model = 0; model < SOLVER_MODEL_COUNT; ++model) {
        const ModelChain& chain = model_chain(static_cast<Model>(model));
        for (int mounting = 0; mounting < (1 << chain.axis_count); ++mounting) {
            MachineGeometry g = chain_geometry(static_cast<Model>(model));
            for (int n = 0; n < g.axis_count; ++n) g.axes[n].on = (mounting >> n) & 1 ? TABLE : HEAD;
            g.mounted = true;
            const bool refused = g.axis_count == 2 && g.axes[0].on == HEAD && g.axes[1].on == TABLE;
            EXPECT_EQ(allowed_mounting(g), !refused) << model << " " << mounting;
            if (refused) continue;
            for (int trial = 0; trial < MACHINES_PER_MOUNTING; ++trial) {
                for (int n = 0; n < g.axis_count; ++n)
                    g.axes[n].point = {300 * uniform_signed(bits), 300 * uniform_signed(bits), 300 * uniform_signed(bits)};
                const double tool_length = 150 * (1 + uniform_signed(bits));
                const Vector3 position{500 * uniform_signed(bits), 500 * uniform_signed(bits), 500 * uniform_signed(bits)};
                const double angles[3] = {360 * uniform_signed(bits), 360 * uniform_signed(bits), 360 * uniform_signed(bits)};
                const TipAndAxis forward = tip_and_axis(g, tool_length, position, angles);
                const Vector3 back = machine_position(g, tool_length, forward.tip, angles);
                ASSERT_LE(distance(back, position), 1e-9) << "model " << model << " mounting " << mounting << " " << text(back);
                ASSERT_LE(distance(forward.axis, chain_direction(chain, angles)), 1e-14) << "model " << model;
            }
        }
    }
}

TEST(machine, linear_travel) {
    MachineGeometry g = machine(6, {{'B', TABLE, {0, 0, 0}}});
    g.linear[0] = {-400, 400};
    g.linear[2] = {-500, 0};  // Y has no limit
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        Vector3 position;
        int outside;
    } cases[] = {
        {{0, 0, 0}, -1},        {{-400, 1e9, -500}, -1}, {{400.0001, 0, 0}, 0}, {{0, 0, 0.0001}, 2},
        {{-401, 0, 1}, 0},      {{0, nan, 0}, 1},        {{0, 0, -1e300}, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(outside_linear_travel(g, c.position), c.outside) << text(c.position);
}

}  // namespace
