// Paths as the module names them, the Windows way: Windows-1251 text with backslashes. Whatever
// opens or looks up such a path (the module's file mode, the stand-in host) goes through here,
// so that a file the host finds is a file the module can open.
#ifndef QIV_TEXT_HOST_PATH_H
#define QIV_TEXT_HOST_PATH_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace host_path {

// The platform's own path: on Windows the same name in UTF-16, so that it opens whatever the
// system's ANSI code page; elsewhere UTF-8, each backslash taken as the separator.
std::filesystem::path to_native(std::string_view windows_path);

// fopen for a platform path, with the wide file functions on Windows.
std::FILE* open(const std::filesystem::path& path, const char* mode);

// A temporary file made anew at path, for writing in mode ("w" or "wb"). Whatever is there under
// that name (the leftover of a run killed outright, or a link someone else put in a shared
// folder) is removed first, and the file is created only where nothing is there then: nothing is
// ever written through a link. nullptr, with errno, where it cannot be made.
std::FILE* create_temporary(const std::filesystem::path& path, const char* mode);

// The whole file as bytes; false when it cannot be opened or read to its end.
bool read_all(const std::filesystem::path& path, std::string& bytes);

// A platform path as UTF-8 text, for messages.
std::string utf8_text(const std::filesystem::path& path);

// The copy path (QIV_COPY_PATH) that names the process's standard output.
inline constexpr const char* STANDARD_OUTPUT = "-";

// Where a copy meant for destination is written: the file itself, or the file it links to; and
// the temporary file it is written into until it is complete, in that file's own folder (renaming
// it into place replaces the file at once) under a name unique to this process (so that whoever
// cleans up after an interrupted run, qivk's signal handlers, finds the name the module writes).
struct CopyTarget {
    std::filesystem::path file;
    std::filesystem::path temporary;
};
CopyTarget copy_target(const std::filesystem::path& destination);

}  // namespace host_path

#endif
