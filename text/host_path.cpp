#include "host_path.h"

#include <string>

#include <fcntl.h>
#if defined(_WIN32)
#  include <io.h>
#  include <process.h>
#  include <sys/stat.h>
#else
#  include <unistd.h>
#endif

#include "cp1251.h"

namespace host_path {

namespace {

std::filesystem::path from_utf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace

std::filesystem::path to_native(std::string_view windows_path) {
    std::string path = cp1251::to_utf8(windows_path);
#if !defined(_WIN32)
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

std::FILE* create_temporary(const std::filesystem::path& path, const char* mode) {
    std::error_code error;
    std::filesystem::remove(path, error);  // a link goes, never what it names
#if defined(_WIN32)
    const bool binary = std::char_traits<char>::find(mode, std::char_traits<char>::length(mode), 'b') != nullptr;
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | (binary ? _O_BINARY : _O_TEXT),
                          _S_IREAD | _S_IWRITE);
    std::FILE* file = fd >= 0 ? _fdopen(fd, mode) : nullptr;
    if (fd >= 0 && file == nullptr) _close(fd);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    std::FILE* file = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (fd >= 0 && file == nullptr) ::close(fd);
#endif
    return file;
}

bool read_all(const std::filesystem::path& path, std::string& bytes) {
    std::FILE* file = open(path, "rb");
    if (file == nullptr) return false;
    bytes.clear();
    char block[4096];
    std::size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, n);
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read;
}

std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

CopyTarget copy_target(const std::filesystem::path& destination) {
#if defined(_WIN32)
    const long process = static_cast<long>(_getpid());
#else
    const long process = static_cast<long>(getpid());
#endif
    CopyTarget target{destination, {}};
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(destination, error))) {
        std::filesystem::path linked = std::filesystem::canonical(destination, error);
        if (!error) target.file = linked;
    }
    // A short name of its own, so that a long destination name does not grow past the limit.
    target.temporary = target.file.parent_path() / (".qivk-copy-" + std::to_string(process) + ".tmp");
    return target;
}

}  // namespace host_path
