// What differs between the platforms qivk runs on: the command line, the terminal, file names,
// signals, loading the module.
#ifndef QIV_APP_PLATFORM_H
#define QIV_APP_PLATFORM_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The command line in UTF-8, whatever code page the platform hands to main; storage keeps the texts
// that argv then points into.
struct CommandLine {
    std::vector<std::string> texts;
    std::vector<char*> argv;
};
void use_utf8_command_line(int& argc, char**& argv, CommandLine& storage);

// A terminal that shows what qivk prints, UTF-8, as UTF-8.
void use_utf8_terminal();

// A file name given in UTF-8, in the platform's form.
std::filesystem::path file_path(const std::string& utf8);
std::FILE* open_file(const std::string& utf8, const char* mode);

// Standard output in binary mode, so that LF reaches a file as LF (Windows' text mode writes CR LF).
void use_binary_standard_output();

// Sets a variable of the process environment (value in UTF-8), for the module that qivk loads
// afterwards.
bool set_environment(const char* name, const std::string& value);

// A variable of the process environment in UTF-8; false when unset.
bool environment_text(const char* name, std::string& value);

// Sets a variable of the process environment unless it is set already.
bool set_environment_default(const char* name, const std::string& value);

// From now until the process ends, a signal that ends it (SIGINT, SIGTERM, SIGHUP, SIGPIPE; on
// Windows Ctrl-C, Ctrl-Break and the console closing) first removes the live temporaries
// (files::remove_live_temporaries): those of the outputs qivk writes whole, and the module's copy
// whose name qivk knows in advance. A signal the parent ignores stays ignored. Called once, first.
void remove_temporaries_on_signals();

// Whether standard input is a terminal (a person typing), not a file or a pipe.
bool standard_input_is_terminal();

// The folder of this program's own file ("." when the system does not tell).
std::string own_folder();

// The module's file name from its base name: "qiv_kinematics.so", "qiv_kinematics.dll".
std::string module_file_name(const std::string& base_name);

// The platform's loader. load_module returns null with a one-line error when the file cannot
// be loaded; its host operations resolve against the stand-in host this process links.
void* load_module(const std::string& path, std::string& error);
void* module_symbol(void* module, const char* name);
void unload_module(void* module);

// The errno of a failed open, as the user should read it: Windows refuses a folder with EACCES.
int open_error(const std::string& utf8, int error);

#endif
