// The machine catalogue: the rows the dialog's LIST offers, row index = LIST index. A row is
// plain data, all of it: what the dialog shows (name, fields, labels, limits) and what the
// calculation driver does for the machine (its rules). No row carries code, so a row read from
// a file can be the same kind of value as a built-in one; the member names are the names such a
// file uses.
#ifndef QIV_CATALOGUE_H
#define QIV_CATALOGUE_H

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kinematics.h"
#include "machine_geometry.h"

inline constexpr int MACHINE_NAME_SIZE = 32;
inline constexpr int AXIS_LABEL_SIZE = 10;
inline constexpr int AXIS_COUNT = 3;  // the first, second and third angle field: REAL_0..REAL_2
inline constexpr int BUILT_IN_MACHINE_COUNT = 18;

// A row's kinematic type as the catalogue writes it and `qivk machines` shows it: 0..8 the
// solver's model, or one of these two.
inline constexpr std::int32_t SPHERICAL_TYPE = 99;
inline constexpr std::int32_t NO_KINEMATICS_TYPE = -1;

// One angle field of a row.
struct MachineAxis {
    bool present;                 // in use: sensitive, limit-tested, shown in results, searched for
                                  // in the instruction line; otherwise only its label is shown
    char label[AXIS_LABEL_SIZE];  // ASCII, NUL-terminated
    double min;                   // travel limits, degrees; min <= angle <= max is inside
    double max;
};

enum class VectorComponent : std::int8_t { none, i, j, k };

// When C (the third axis) is brought back within its own limits by one turn.
enum class CTurn : std::int8_t {
    none,
    typed,   // to vector: the typed C1, before the computation
    solved,  // to angles: the solver's C1, after the computation (C2 stays as the solver gave it)
};

// What the row reports after the computation.
enum class RowReport : std::int8_t {
    none,
    extra_solutions,  // to angles: B3, C3 and B4, C4, which have no fields
    one_to_one,       // both directions: the row's transform has a single solution
    unreserved,       // no handling is reserved for the row: a message box, and nothing computed
};

// The driver's handling of one machine, beyond the plain model and the limit tests; each field
// says in which direction and at which step it acts. A row that sets none gets the plain model.
struct MachineRules {
    // To vector: typed angle n is wrapped into [-p, p) first (wrap_angle); 0 leaves it as typed.
    double wrap_period[AXIS_COUNT] = {0.0, 0.0, 0.0};
    CTurn c_turn = CTurn::none;
    // To angles: a k within TOLERANCE of 0 becomes 1, then a k below 0 becomes |k|; each is a
    // warning. Nothing is normalised again.
    bool raise_zero_k = false;
    bool mirror_negative_k = false;
    // To angles: a warning when this component is not within TOLERANCE of 0; nothing is changed.
    VectorComponent must_be_zero = VectorComponent::none;
    RowReport report = RowReport::none;
};

struct MachineRecord {
    std::int32_t kinematic_type;    // 0..8, SPHERICAL_TYPE or NO_KINEMATICS_TYPE
    char name[MACHINE_NAME_SIZE];   // Windows-1251, NUL-terminated
    MachineAxis axes[AXIS_COUNT];
    MachineRules rules;
};

// One shop's machines, rows 0..17 of every catalogue.
extern const MachineRecord built_in_machines[BUILT_IN_MACHINE_COUNT];

// The rows in use: the built-in ones, then those of a machines file (catalogue/machines_file.h).
// Whoever runs a dialog or a command holds one and hands it on; nothing reads a global table.
struct Catalogue {
    std::vector<MachineRecord> rows{std::begin(built_in_machines), std::end(built_in_machines)};
    // By row number: the rows a machines file gives geometry (catalogue/machine_geometry.h).
    std::map<int, MachineGeometry> geometry;

    int size() const { return static_cast<int>(rows.size()); }
};

// The row's geometry, or null for a row without (every built-in row): a TCP-only machine.
const MachineGeometry* machine_geometry(const Catalogue& catalogue, int row);

// A machine name in UTF-8 without the blanks, tabs and no-break spaces around it, which nobody
// sees in a list: how a machines file's names are taken.
std::string_view trimmed_machine_name(std::string_view utf8);

// The key a machine name in UTF-8 is compared by: letters that look alike in Latin and Cyrillic
// are one, because five built-in names mix the two scripts and a user cannot know which one to
// type, and letter case does not count. False for malformed UTF-8.
bool machine_name_key(std::string_view utf8, std::u32string& key);

// Whether two machine names have the same key; an empty or malformed name matches nothing.
bool same_machine_name(std::string_view utf8_a, std::string_view utf8_b);

// The row whose name (Windows-1251 in the row) same_machine_name matches, or -1.
int find_machine_row(const Catalogue& catalogue, std::string_view utf8_name);

// Every member equal, text fields compared up to their terminator.
bool same_record(const MachineRecord& a, const MachineRecord& b);

// A kinematic type given as a number, as qivk solve --type takes it and the converters read the
// type converter_type gives them: 0..8 the solver's models, SPHERICAL_TYPE or any negative
// number the spherical transform, any other number no model.
constexpr Model type_model(std::int32_t type) {
    if (type >= 0 && type < SOLVER_MODEL_COUNT) return static_cast<Model>(type);
    return type == SPHERICAL_TYPE || type < 0 ? Model::spherical : Model::none;
}

// What a kinematic type means in the catalogue, where a row computes it in the dialog: the one
// reading of the catalogue's 99 and -1. Unlike type_model, the entry without kinematics computes
// nothing (converter_type says what it means in file mode), and no other number is a model.
constexpr Model catalogue_model(std::int32_t type) {
    if (type >= 0 && type < SOLVER_MODEL_COUNT) return static_cast<Model>(type);
    return type == SPHERICAL_TYPE ? Model::spherical : Model::none;
}
constexpr Model machine_model(const MachineRecord& row) { return catalogue_model(row.kinematic_type); }

// The kinematic type the catalogue writes for a row of model, as `qivk machines` shows it: the
// inverse of catalogue_model.
constexpr std::int32_t catalogue_type(Model model) {
    if (is_solver_model(model)) return solver_type(model);
    return model == Model::spherical ? SPHERICAL_TYPE : NO_KINEMATICS_TYPE;
}

// The converters take 0..8 as the solver's model and any negative type as the spherical
// transform.
inline constexpr std::int32_t CONVERTER_SPHERICAL_TYPE = -1;

// The kinematic type the file-mode run hands to the converters for the row. The entry without
// kinematics means something else here than in the dialog: the dialog computes nothing for it,
// but file mode converts with the spherical transform, as for the spherical entry. The converters
// know no "nothing"; the entry's -1 has always reached them unchanged, so every file converted
// with "none" selected carries spherical coordinates, and files and scripts in use rely on that.
constexpr std::int32_t converter_type(const MachineRecord& row) {
    const Model model = machine_model(row);
    return is_solver_model(model) ? solver_type(model) : CONVERTER_SPHERICAL_TYPE;
}

#endif
