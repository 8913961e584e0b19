// The fixed catalogue of machines the dialog offers. Row index = LIST index = method.
#ifndef QIV_CATALOGUE_H
#define QIV_CATALOGUE_H

#include <cstdint>

// Kinematic type of the spherical-coordinate entry (computed by spherical_transform) and of the
// entry without kinematics.
inline constexpr std::int32_t SPHERICAL_TYPE = 99;
inline constexpr std::int32_t NO_KINEMATICS_TYPE = -1;

inline constexpr int MACHINE_NAME_SIZE = 32;
inline constexpr int AXIS_LABEL_SIZE = 10;
inline constexpr int MACHINE_COUNT = 18;

struct MachineRecord {
    std::int32_t method;          // the driver's per-machine handling; equals the row index
    std::int32_t kinematic_type;  // solver model 0..8, SPHERICAL_TYPE or NO_KINEMATICS_TYPE
    char name[MACHINE_NAME_SIZE]; // Windows-1251, NUL-terminated
    std::int32_t has_a;           // REAL_0 in use
    std::int32_t has_b;           // REAL_1 in use
    std::int32_t has_c;           // REAL_2 in use
    char label_a[AXIS_LABEL_SIZE];
    char label_b[AXIS_LABEL_SIZE];
    char label_c[AXIS_LABEL_SIZE];
    double a_min, a_max;          // travel limits, degrees; min <= angle <= max is inside
    double b_min, b_max;
    double c_min, c_max;
};

extern const MachineRecord machine_catalogue[MACHINE_COUNT];

#endif
