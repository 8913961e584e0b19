// The machine catalogue as qivk shows it: every text in UTF-8. The only part of qivk that reads
// the catalogue's rows itself.
#ifndef QIV_APP_MACHINE_ROWS_H
#define QIV_APP_MACHINE_ROWS_H

#include <string>
#include <vector>

#include "catalogue.h"

// One angle field of a row, as qivk shows it.
struct ShownAxis {
    bool used = false;  // the dialog's angle field is in use
    std::string label;
    double min = 0.0;   // travel limits, degrees
    double max = 0.0;
};

struct MachineRow {
    int number = 0;  // the dialog's LIST row
    std::string name;
    int kinematic_type = 0;
    ShownAxis axes[3];  // the angle fields REAL_0..REAL_2
};

// The rows in catalogue order; row n has number n.
std::vector<MachineRow> machine_rows(const Catalogue& catalogue);

// Whether the kinematic type is computed by the spherical transform rather than a machine model.
bool is_spherical_type(int kinematic_type);

#endif
