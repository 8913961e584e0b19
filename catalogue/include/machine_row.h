// One catalogue row as the command line and the layers behind it see it (qivk machines, solve,
// path, the coming post): every text in UTF-8, the type read once into its model. A plain record:
// what a row gains (its geometry, say) is added here as fields.
#ifndef QIV_CATALOGUE_MACHINE_ROW_H
#define QIV_CATALOGUE_MACHINE_ROW_H

#include <string>
#include <vector>

#include "catalogue.h"

// One angle field of a row: A, B or C.
struct MachineRowAxis {
    bool present = false;  // the dialog's angle field is in use
    std::string label;     // UTF-8, e.g. "A"
    double min = 0.0;      // travel limits, degrees; min <= angle <= max is inside
    double max = 0.0;
};

struct MachineRow {
    int number = 0;                   // the row's place in the catalogue: the dialog's LIST row, what -m takes
    std::string name;                 // UTF-8
    Model model = Model::none;        // machine_model of the row; catalogue_type gives its kinematic type
    MachineRowAxis axes[AXIS_COUNT];  // the angle fields REAL_0..REAL_2
};

// Row number of catalogue (0 <= number < catalogue.size()).
MachineRow machine_row(const Catalogue& catalogue, int number);

// The rows in catalogue order; row n has number n.
std::vector<MachineRow> machine_rows(const Catalogue& catalogue);

// A machine as typed (UTF-8): a row number of rows, or a name matched as machine_name_key
// matches (letter case and Latin and Cyrillic look-alikes do not count). Sets row and returns
// true when found; row is left alone otherwise.
bool find_machine(const std::vector<MachineRow>& rows, const char* text, int& row);

// For a text that names no machine of rows: the names nearest to it (a typo or two, or a name cut
// short), nearest first, at most three; none when nothing is that near.
std::vector<std::string> nearest_machine_names(const std::vector<MachineRow>& rows, const char* text);

#endif
