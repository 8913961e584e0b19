// The grammar every qivk command shares: options and operands are declared once, with CLI11, and
// that declaration parses the command line and writes the help. Every usage error reads
//   qivk CMD: WHAT 'VALUE': problem (try 'qivk CMD --help')
// ('VALUE' left out when nothing was given) and exits with status 2.
#ifndef QIV_APP_CLI_H
#define QIV_APP_CLI_H

#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "catalogue.h"
#include "machine_row.h"
#include "whole_file.h"

inline constexpr int EXIT_DONE = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;
// Not an exit status: what a command's argument parsing returns when the request is complete.
inline constexpr int PARSED = -1;

// Why text, -m's argument, names no machine of rows (find_machine): the nearest names, or where
// to find them all.
std::string unknown_machine(const std::vector<MachineRow>& rows, const char* text);

// A finite decimal number and nothing else (no trailing text, no inf or nan, no overflow).
bool parse_finite(const char* text, double& value);

// "qivk X.Y.Z".
const char* version_text();

// The one wording of a file that could not be written whole, after "qivk CMD: ": destination as
// the user named it ("-": standard output).
std::string write_failure(const std::string& destination, const files::Failure& failure);

enum class Format { text, json, toml };

class Grammar {
public:
    // command: "qivk solve"; synopsis: what follows the command name in the usage line.
    Grammar(std::string command, std::string synopsis, std::string description);

    const std::string& command() const { return command_; }

    CLI::Option* option(const std::string& names, std::string& value, const std::string& value_name,
                        const std::string& help);
    // An option of count values, each the next argument whatever it looks like (--start -5 0 90).
    CLI::Option* values(const std::string& names, std::vector<std::string>& values, int count,
                        const std::string& value_names, const std::string& help);
    CLI::Option* flag(const std::string& names, bool& value, const std::string& help);
    // The operands in the order given; only a declared command takes any.
    void operands(std::vector<std::string>& values, const std::string& name, const std::string& help);
    // -m,--machine MACHINE; help says what the machine is for.
    CLI::Option* machine(std::string& text, const std::string& help);
    // The row text names, or false with the usage error's exit status in status.
    bool machine_row(const std::string& text, int& row, int& status) const;
    // --format text|json (and toml where the command offers it), text when not given.
    void format(Format& format, bool with_toml = false);

    // The catalogue in use after parse: the built-in rows and the machines file's, from
    // --machines FILE or else QIV_MACHINES.
    const Catalogue& catalogue() const { return catalogue_; }
    const std::vector<MachineRow>& rows() const { return rows_; }
    // Text after the option list in the help.
    void footer(const std::string& text);

    // Parses the arguments after the command name. True: the request is complete. False: status
    // is the exit status of what was done instead (help or version printed, or a usage error).
    bool parse(int argc, char** argv, int& status);

    // The one usage-error line, on standard error; returns EXIT_USAGE.
    int usage_error(std::string_view what, std::string_view value, std::string_view problem) const;
    int usage_error(std::string_view what, std::string_view problem) const;
    // A failure that is not the caller's wording: "qivk CMD: message", returns EXIT_FAILED.
    int failure(std::string_view message) const;
    // Flushes standard output; a failed write is a failure. Returns EXIT_DONE or EXIT_FAILED.
    int finish_output() const;

    std::string help() const;

private:
    std::string command_;
    std::string synopsis_;
    CLI::App app_;
    std::vector<std::string>* operands_ = nullptr;
    Format* format_ = nullptr;
    bool with_toml_ = false;
    std::string format_text_;
    CLI::Option* machines_option_ = nullptr;
    std::string machines_file_;
    Catalogue catalogue_;
    std::vector<MachineRow> rows_;

    // Reads the machines file into catalogue_; false with the exit status when it is refused.
    bool load_machines(int& status);
};

// Flushes standard output for command ("qivk machines"); a failed write is reported under that
// name. Returns EXIT_DONE, or EXIT_FAILED when the output did not arrive.
int finish_output(std::string_view command);

#endif
