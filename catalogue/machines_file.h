// A machines file: the user's own machines as TOML, one [[machine]] table each, added to the
// built-in rows or replacing one of them by name. The reader only parses the text it is given;
// whoever reads the file hands it the text and the name to show in messages.
#ifndef QIV_CATALOGUE_MACHINES_FILE_H
#define QIV_CATALOGUE_MACHINES_FILE_H

#include <string>
#include <string_view>

#include "catalogue.h"

// Limits and wrap periods beyond this many degrees are refused as typing errors.
inline constexpr double MACHINE_NUMBER_LIMIT = 1.0e6;

// The built-in catalogue with the file's machines: a machine named like a built-in row (as
// same_machine_name compares) takes that row's place, the others follow in file order. On any
// problem the whole file is refused: catalogue is left as it was and error is
// "FILE:LINE:COLUMN: problem" (UTF-8), FILE being file_name as given.
bool read_machines_file(std::string_view text, std::string_view file_name, Catalogue& catalogue, std::string& error);

// The catalogue as a machines file (UTF-8) that reads back to the same catalogue: every row that
// is not the built-in one as a [[machine]] table, the unchanged built-in rows as comments to
// start one's own from.
std::string machines_file_text(const Catalogue& catalogue);

#endif
