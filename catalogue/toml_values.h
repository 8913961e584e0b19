// The machines file's values as its reader takes them and its writer writes them: one wording for
// a bad number, one way to quote a text and to write a number, for the rows and their geometry.
#ifndef QIV_CATALOGUE_TOML_VALUES_H
#define QIV_CATALOGUE_TOML_VALUES_H

#include <string>
#include <string_view>

#include <toml++/toml.h>

// A number of the file: an integer or a float, finite, within MACHINE_NUMBER_LIMIT either way;
// -0 is read as 0. Empty when it is one, else the problem to follow the value's name ("must be a
// number", "must be a finite number", "is beyond 1000000 UNIT").
std::string number_problem(const toml::node& node, std::string_view unit, double& value);

// A TOML basic string holding text (UTF-8), control characters escaped.
std::string toml_quoted(std::string_view text);

// The shortest text that reads back to the same double.
std::string toml_number(double value);

#endif
