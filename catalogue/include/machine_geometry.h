// A row's machine geometry: where each rotary axis of the model's chain sits (on the head or on
// the table, through which point), the tool length, whether the controller has tool-centre-point
// control (TCP), the travel of X Y Z and the settings of the programs written for the machine.
// Plain data, read from the machines file; the machine layer (machine/) computes with it.
//
// Frames: the machine frame and the part frame coincide at zero angles. The machine position
// (X, Y, Z) is where the tool tip is at zero angles; the gauge point, from which tool lengths are
// measured, is then at (X, Y, Z + L). A head axis's point is relative to the gauge point at zero
// angles, a table axis's point is in the part frame.
#ifndef QIV_CATALOGUE_MACHINE_GEOMETRY_H
#define QIV_CATALOGUE_MACHINE_GEOMETRY_H

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "chain.h"
#include "kinematics.h"

enum class AxisMount : std::int8_t {
    head,   // turns the tool
    table,  // turns the part
};

// "head" or "table", as the machines file and qivk name it.
const char* axis_mount_name(AxisMount on);

// One axis of the model's chain with its place on the machine.
struct MountedAxis {
    ChainAxis chain{};              // its angle and its direction u, from the model's chain
    AxisMount on = AxisMount::table;
    Vector3 point{};                // mm: a point on the axis's line at zero angles
    bool operator==(const MountedAxis&) const = default;
};

struct ToolLength {
    std::int32_t tool;  // the tool number, as LOADTL/n names it
    double length;      // mm, >= 0
    bool operator==(const ToolLength&) const = default;
};

inline constexpr double NO_TRAVEL_LIMIT = std::numeric_limits<double>::infinity();

// A linear axis's travel, mm; -inf..inf where the file gives none.
struct LinearTravel {
    double min = -NO_TRAVEL_LIMIT;
    double max = NO_TRAVEL_LIMIT;
    bool operator==(const LinearTravel&) const = default;
};

// How the programs for the machine are written ([machine.post] of the machines file). Texts are
// UTF-8, one line each; "{tool}" in tcp_on and tcp_off stands for the tool number.
struct PostSettings {
    std::vector<std::string> program_start;  // lines before the first block
    std::vector<std::string> program_end;    // lines after the last block
    std::string tcp_on = "G43.4 H{tool}";
    std::string tcp_off = "G49";
    int line_numbers = 0;                    // 0: no N words, else the step between them
    double rotary_feed = 3600.0;             // deg/min, for a block that turns without moving the tip
    int decimals_linear = 4;                 // X Y Z
    int decimals_rotary = 4;                 // A B C
    double max_inverse_time = 99999.9;       // the largest G93 F
    bool operator==(const PostSettings&) const = default;
};

struct MachineGeometry {
    // The model's chain, axis 1 first: always filled in. Whether `on` and `point` are known for
    // every axis is `mounted`; a row whose axes are not mounted is a TCP-only machine.
    int axis_count = 0;
    MountedAxis axes[CHAIN_AXES]{};
    bool mounted = false;
    std::optional<double> tool_length;       // mm, the default tool length
    std::vector<ToolLength> tool_lengths;    // by ascending tool number, each tool once
    bool tcp = true;                         // false only on a mounted row
    LinearTravel linear[3];                  // X, Y, Z
    PostSettings post;
    bool operator==(const MachineGeometry&) const = default;
};

// The geometry of a row of a solver model with nothing known yet: its chain, not mounted.
MachineGeometry chain_geometry(Model model);

// Whether the axes' places make a machine of the chain: both on the head (axis 1 nearer the
// machine frame, axis 2 nearer the tool), both on the table (axis 1 nearer the part, carried by
// axis 2), or axis 1 on the table and axis 2 on the head. A single axis may be either.
bool allowed_mounting(const MachineGeometry& geometry);

// The length of tool `tool`: its tool_lengths entry, else the default tool length.
std::optional<double> tool_length_of(const MachineGeometry& geometry, std::int32_t tool);

#endif
