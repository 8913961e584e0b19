// The machine catalogue as the tools show it, qivk and the Python module alike: every text in
// UTF-8, and a machine as a user names it (a row number or a name).
#ifndef QIV_CATALOGUE_MACHINE_ROWS_H
#define QIV_CATALOGUE_MACHINE_ROWS_H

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

// A machine as typed (UTF-8): a row number of rows, or a name matched as same_machine_name
// matches (letter case and Latin and Cyrillic look-alikes do not count). Sets row and returns
// true when found; row is left alone otherwise.
bool find_machine(const std::vector<MachineRow>& rows, const char* text, int& row);

// For a text that names no machine of rows: the names nearest to it (a typo or two, or a name cut
// short), nearest first, at most three; none when nothing is that near.
std::vector<std::string> nearest_machine_names(const std::vector<MachineRow>& rows, const char* text);

#endif
