// The machines file's geometry keys: read from a [[machine]] table and its axes, written back
// into them. The machines file reader calls these for each machine; nothing else does.
#ifndef QIV_CATALOGUE_GEOMETRY_FILE_H
#define QIV_CATALOGUE_GEOMETRY_FILE_H

#include <optional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "machine_geometry.h"

struct FileProblem {
    toml::source_region where;
    std::string problem;
};

// Whether a key of a [[machine]] table, or of one of its axes, is a geometry key.
bool is_geometry_key(std::string_view key);
bool is_geometry_axis_key(std::string_view key);

// The geometry a [[machine]] table of this solver model gives, its name, model and axes already
// read and found good: nullopt when it gives none. False, with where and what, when a geometry
// key is bad.
bool read_machine_geometry(const toml::table& machine, Model model, std::optional<MachineGeometry>& geometry,
                           FileProblem& problem);

// What goes into the inline table of the axis turned by angle (ANGLE_A..ANGLE_C), after its own
// keys: ", on = ..., point = [...]" for a mounted axis, else nothing.
std::string axis_mount_text(const MachineGeometry& geometry, int angle);

// The geometry's lines after the machine's other keys; they may end in a [machine.post] table.
std::string machine_geometry_text(const MachineGeometry& geometry);

#endif
