#include "cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "cp1251.h"
#include "host_path.h"
#include "machines_file.h"
#include "platform.h"

#ifndef QIV_VERSION
#  error "QIV_VERSION must be defined (the project's version)"
#endif

namespace {

// "-5", "-.5" and "-inf" are operands, not options: negative coordinates are common, and a value
// that is not finite deserves that message rather than "unknown option".
bool looks_like_number(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') return false;
    if (std::strchr("0123456789.", arg[1]) != nullptr) return true;
    char* end = nullptr;
    std::strtod(arg.c_str(), &end);
    return *end == '\0';
}

bool is_flag(const CLI::Option* option) { return option->get_items_expected_max() == 0; }

// The arguments of one command set apart before CLI11 sees them: CLI11 would take "-inf" for an
// option, and the order of operands and options is free. Unknown options, missing values and
// repeated options are found here too, so that each gets the one wording of usage errors.
struct SortedArguments {
    const CLI::App& app;
    std::vector<std::string> options;   // for CLI11: names and values as separate arguments
    std::vector<std::string> operands;  // in the order given
    bool help = false, version = false;
    std::string what, value, problem;   // the first mistake
    bool has_value = false;
    bool operands_only = false;
    std::map<const CLI::Option*, int> seen;

    explicit SortedArguments(const CLI::App& grammar) : app(grammar) {}

    void refuse(std::string w, std::string p) {
        if (!problem.empty()) return;
        what = std::move(w), problem = std::move(p), has_value = false;
    }
    void refuse_value(std::string w, std::string v, std::string p) {
        if (!problem.empty()) return;
        what = std::move(w), value = std::move(v), problem = std::move(p), has_value = true;
    }

    // Returns whether the option's value is the next argument.
    bool take(const CLI::Option* option, const std::string& typed, bool value_attached) {
        if (option == app.get_help_ptr()) help = true;
        else if (option == app.get_version_ptr()) version = true;
        options.push_back(typed);
        if (is_flag(option)) {
            if (value_attached) refuse(typed, "takes no value");
            return false;
        }
        // A repeated flag says the same again; a repeated value would overrule the first.
        if (++seen[option] == 2) refuse(typed, "given twice");
        return !value_attached;
    }

    // The wanted values of typed in argv[n + 1] on; returns the index of the last argument used.
    int next_values(const std::string& typed, int wanted, int argc, char** argv, int n) {
        if (n + wanted >= argc) {
            refuse(typed, wanted == 1 ? "needs a value" : "needs " + std::to_string(wanted) + " values");
            return argc - 1;
        }
        for (int k = 1; k <= wanted; ++k) options.push_back(argv[n + k]);
        return n + wanted;
    }

    // An option of several values with the first attached (--start=1 2 3): the others follow.
    int more_values(const CLI::Option* option, const std::string& typed, int argc, char** argv, int n) {
        const int wanted = option->get_items_expected_min() - 1;
        return wanted > 0 ? next_values(typed, wanted, argc, argv, n) : n;
    }

    // Reads argv[n]; returns the index of the last argument used.
    int read(int argc, char** argv, int n) {
        const std::string arg = argv[n];
        if (operands_only || arg.size() < 2 || arg[0] != '-' || looks_like_number(arg)) {
            operands.push_back(arg);
        } else if (arg == "--") {
            operands_only = true;
        } else if (arg[1] == '-') {
            // CLI11 gets name and value apart: it would take the next argument for "--to=".
            const std::string name = arg.substr(0, arg.find('='));
            const CLI::Option* option = app.get_option_no_throw(name);
            if (option == nullptr) refuse_value("option", name, "unknown");
            else if (take(option, name, name.size() < arg.size()))
                return next_values(name, option->get_items_expected_min(), argc, argv, n);
            else if (!is_flag(option)) {
                options.push_back(arg.substr(name.size() + 1));
                return more_values(option, name, argc, argv, n);
            }
        } else {
            // -m2 and -m 2; flags may share one dash.
            for (std::size_t k = 1; k < arg.size(); ++k) {
                const std::string name = std::string("-") + arg[k];
                const CLI::Option* option = app.get_option_no_throw(name);
                if (option == nullptr) {
                    refuse_value("option", k == 1 ? arg : name, "unknown");
                    break;
                }
                if (is_flag(option)) {
                    take(option, name, false);
                    continue;
                }
                if (take(option, name, k + 1 < arg.size()))
                    return next_values(name, option->get_items_expected_min(), argc, argv, n);
                options.push_back(arg.substr(k + 1));
                return more_values(option, name, argc, argv, n);
            }
        }
        return n;
    }
};

}  // namespace

std::string unknown_machine(const std::vector<MachineRow>& rows, const char* text) {
    const std::vector<std::string> nearest = nearest_machine_names(rows, text);
    if (nearest.empty()) return "no such machine; 'qivk machines' lists them";
    std::string names;
    for (const std::string& name : nearest) names += (names.empty() ? "'" : ", '") + name + "'";
    return "no such machine; nearest: " + names;
}

bool parse_finite(const char* text, double& value) {
    // strtod alone would also take leading blanks, hexadecimal, "inf" and "nan".
    if (text[0] == '\0') return false;
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)) && std::strchr("+-.eE", *p) == nullptr) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

const char* version_text() { return "qivk " QIV_VERSION; }

std::string write_failure(const std::string& destination, const files::Failure& failure) {
    const std::string reason = failure.reason();
    if (destination == "-") return "cannot write the standard output: " + reason;
    switch (failure.step) {
    case files::Step::temporary:
        return "cannot write '" + destination + "': no temporary file can be made beside it (" + reason + ")";
    case files::Step::write: return "writing failed for '" + destination + "': " + reason;
    case files::Step::none:
    case files::Step::open:
    case files::Step::place: break;
    }
    return "cannot write '" + destination + "': " + reason;
}

int finish_output(std::string_view command) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return EXIT_DONE;
    std::fprintf(stderr, "%.*s: cannot write the standard output\n", static_cast<int>(command.size()), command.data());
    return EXIT_FAILED;
}

Grammar::Grammar(std::string command, std::string synopsis, std::string description)
    : command_(std::move(command)), synopsis_(std::move(synopsis)), app_(std::move(description), command_) {
    // The options every command takes.
    app_.set_help_flag("-h,--help", "show this help and exit");
    app_.set_version_flag("--version", version_text(), "show the version and exit");
    app_.get_formatter()->column_width(24);
    machines_option_ = option("--machines", machines_file_, "FILE",
                              "a machines file (TOML) with rows of one's own; else QIV_MACHINES");
    rows_ = machine_rows(catalogue_);
}

CLI::Option* Grammar::option(const std::string& names, std::string& value, const std::string& value_name,
                             const std::string& help) {
    return app_.add_option(names, value, help)->type_name(value_name);
}

CLI::Option* Grammar::flag(const std::string& names, bool& value, const std::string& help) {
    return app_.add_flag(names, value, help);
}

CLI::Option* Grammar::values(const std::string& names, std::vector<std::string>& values, int count,
                             const std::string& value_names, const std::string& help) {
    return app_.add_option(names, values, help)->expected(count)->type_name(value_names);
}

void Grammar::operands(std::vector<std::string>& values, const std::string& name, const std::string& help) {
    operands_ = &values;
    app_.add_option(name, values, help)->type_name("");
}

CLI::Option* Grammar::machine(std::string& text, const std::string& help) {
    return option("-m,--machine", text, "MACHINE", help);
}

bool Grammar::machine_row(const std::string& text, int& row, int& status) const {
    if (find_machine(rows_, text.c_str(), row)) return true;
    status = usage_error("-m", text, unknown_machine(rows_, text.c_str()));
    return false;
}

void Grammar::format(Format& format, bool with_toml) {
    format_ = &format;
    with_toml_ = with_toml;
    format_text_ = "text";
    if (with_toml)
        option("--format", format_text_, "text|json|toml",
               "text (the default), json for programs, or toml: the catalogue as a machines file");
    else
        option("--format", format_text_, "text|json", "text (the default) or json, for programs");
}

bool Grammar::load_machines(int& status) {
    std::string path;
    if (machines_option_->count() != 0) {
        if (machines_file_.empty()) {
            status = usage_error("--machines", "needs a path");
            return false;
        }
        path = machines_file_;
        // The module a dialog command runs reads the same file through the host's lookup.
        if (!set_environment("QIV_MACHINES", path)) {
            status = failure("cannot set QIV_MACHINES for the module");
            return false;
        }
    } else if (!environment_text("QIV_MACHINES", path) || path.empty()) {
        return true;
    }
    std::string text;
    errno = 0;
    if (!host_path::read_all(file_path(path), text)) {
        const int error = open_error(path, errno);
        std::fprintf(stderr, "%s: cannot read the machines file '%s': %s\n", command_.c_str(), path.c_str(),
                     std::strerror(error != 0 ? error : EIO));
        status = EXIT_USAGE;
        return false;
    }
    std::string problem;
    if (!read_machines_file(text, path, catalogue_, problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        status = EXIT_USAGE;
        return false;
    }
    rows_ = machine_rows(catalogue_);
    return true;
}

void Grammar::footer(const std::string& text) { app_.footer(text); }

std::string Grammar::help() const {
    CLI::Formatter formatter;
    formatter.column_width(24);
    std::string text = "usage: " + command_ + (synopsis_.empty() ? "" : " " + synopsis_) + "\n\n";
    text += app_.get_description() + "\n";
    if (operands_ != nullptr) text += formatter.make_positionals(&app_);
    text += formatter.make_groups(&app_, CLI::AppFormatMode::Normal);
    if (!app_.get_footer().empty()) text += "\n" + app_.get_footer() + "\n";
    return text;
}

bool Grammar::parse(int argc, char** argv, int& status) {
    SortedArguments sorted(app_);
    for (int n = 1; n < argc; ++n) n = sorted.read(argc, argv, n);
    if (sorted.help || sorted.version) {
        std::fputs(sorted.help ? help().c_str() : (std::string(version_text()) + "\n").c_str(), stdout);
        status = finish_output();
        return false;
    }
    if (!sorted.problem.empty()) {
        status = sorted.has_value ? usage_error(sorted.what, sorted.value, sorted.problem)
                                  : usage_error(sorted.what, sorted.problem);
        return false;
    }
    std::vector<std::string>& options = sorted.options;
    std::vector<std::string>& operands = sorted.operands;
    if (operands_ == nullptr && !operands.empty()) {
        status = usage_error("argument", operands.front(), "unexpected");
        return false;
    }

    std::vector<std::string> args = {command_};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("--");
    args.insert(args.end(), operands.begin(), operands.end());
    std::reverse(args.begin(), args.end());
    args.pop_back();  // CLI11 takes the arguments without the program name, last first
    try {
        app_.parse(args);
    } catch (const CLI::ParseError& e) {
        status = usage_error(e.get_name(), e.what());
        return false;
    }
    if (operands_ != nullptr) *operands_ = operands;  // also the empty ones CLI11 would drop
    if (format_ != nullptr) {
        if (format_text_ == "text") *format_ = Format::text;
        else if (format_text_ == "json") *format_ = Format::json;
        else if (with_toml_ && format_text_ == "toml") *format_ = Format::toml;
        else {
            status = usage_error("--format", format_text_,
                                 with_toml_ ? "must be 'text', 'json' or 'toml'" : "must be 'text' or 'json'");
            return false;
        }
    }
    return load_machines(status);
}

int Grammar::usage_error(std::string_view what, std::string_view value, std::string_view problem) const {
    std::fprintf(stderr, "%s: %.*s '%.*s': %.*s (try '%s --help')\n", command_.c_str(), static_cast<int>(what.size()),
                 what.data(), static_cast<int>(value.size()), value.data(), static_cast<int>(problem.size()),
                 problem.data(), command_.c_str());
    return EXIT_USAGE;
}

int Grammar::usage_error(std::string_view what, std::string_view problem) const {
    std::fprintf(stderr, "%s: %.*s: %.*s (try '%s --help')\n", command_.c_str(), static_cast<int>(what.size()),
                 what.data(), static_cast<int>(problem.size()), problem.data(), command_.c_str());
    return EXIT_USAGE;
}

int Grammar::failure(std::string_view message) const {
    std::fprintf(stderr, "%s: %.*s\n", command_.c_str(), static_cast<int>(message.size()), message.data());
    return EXIT_FAILED;
}

int Grammar::finish_output() const { return ::finish_output(command_); }
