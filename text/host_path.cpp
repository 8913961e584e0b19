/*
 * Converts Windows-1251 path text to a platform path by way of UTF-8, and opens, reads and prints
 * files by such paths.
 */
#include "host_path.h"

#include <string>

#include "cp1251.h"

namespace host_path {

namespace {

std::filesystem::path from_utf8(const std::string& utf8) {
    // The char8_t text makes the path constructor read UTF-8 whatever the system's narrow
    // encoding.
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace

std::filesystem::path to_native(std::string_view windows_path) {
    std::string path = cp1251::to_utf8(windows_path);
#if !defined(_WIN32)
    // Bytewise replacement is sound, as UTF-8 has no backslash byte inside a longer character.
    for (char& c : path)
        if (c == '\\') c = '/';
#endif
    return from_utf8(path);
}

std::FILE* open(const std::filesystem::path& path, const char* mode) {
#if defined(_WIN32)
    const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wide_mode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

bool read_all(const std::filesystem::path& path, std::string& bytes) {
    std::FILE* file = open(path, "rb");
    if (file == nullptr) return false;
    bytes.clear();
    char block[4096];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, n);
    // fread returns 0 at the end and on an error alike; ferror tells them apart and must come
    // before fclose.
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace host_path
