// What differs between the platforms qivk runs on: the command line, the terminal, file names.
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

// Gives the file from the name to, replacing a file there. False with error when it failed.
bool replace_file(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

// Sets a variable of the process environment (value in UTF-8), for the module that qivk loads
// afterwards.
bool set_environment(const char* name, const std::string& value);

// A variable of the process environment in UTF-8; false when unset.
bool environment_text(const char* name, std::string& value);

// From now until the process ends, a signal that ends it (SIGINT, SIGTERM, SIGHUP, SIGPIPE; on
// Windows Ctrl-C, Ctrl-Break and the console closing) removes file first. A signal the parent
// ignores stays ignored. Called once.
void remove_when_interrupted(const std::filesystem::path& file);

// The errno of a failed open, as the user should read it: Windows refuses a folder with EACCES.
int open_error(const std::string& utf8, int error);

#endif
