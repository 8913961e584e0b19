#include "whole_file.h"

#include <cerrno>
#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#  include <io.h>
#  include <process.h>
#else
#  include <unistd.h>
#endif

#include "live_temporaries.h"

namespace files {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MAX_NAME_LENGTH = 255;

std::error_code errno_code(int error) { return {error != 0 ? error : EIO, std::generic_category()}; }

long process_id() {
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

// A file created at path only where nothing is there, for writing; nullptr with errno.
std::FILE* create_exclusive(const fs::path& path, bool text) {
#if defined(_WIN32)
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | (text ? _O_TEXT : _O_BINARY), _S_IREAD | _S_IWRITE);
    std::FILE* file = fd >= 0 ? _fdopen(fd, text ? "w" : "wb") : nullptr;
    if (fd >= 0 && file == nullptr) _close(fd);
#else
    (void)text;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (fd >= 0 && file == nullptr) ::close(fd);
#endif
    return file;
}

// An existing file opened for writing from its start, emptied; nullptr with errno.
std::FILE* open_emptied(const fs::path& path, bool text) {
#if defined(_WIN32)
    return _wfopen(path.c_str(), text ? L"w" : L"wb");
#else
    (void)text;
    return std::fopen(path.c_str(), "wb");
#endif
}

// Whether the existing file at path may be written: renaming a file over it would replace it even
// where it is read-only. Opening it without truncating leaves it as it is. 0, or the errno.
int write_refusal(const fs::path& path) {
#if defined(_WIN32)
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) return errno;
    _close(fd);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    ::close(fd);
#endif
    return 0;
}

// The temporary takes the permission bits target has now, where it exists. The set-ID bits stay
// behind: the replacement belongs to whoever writes it.
void take_permissions(std::FILE* temporary, const fs::path& target) {
#if defined(_WIN32)
    (void)temporary, (void)target;  // a read-only target is refused when it is opened
#else
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) return;
    fchmod(fileno(temporary), existing.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
#endif
}

bool rename_over(const fs::path& from, const fs::path& to, std::error_code& error) {
#if defined(_WIN32)
    // rename() refuses an existing target there.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
    error = std::error_code(static_cast<int>(GetLastError()), std::system_category());
    return false;
#else
    std::filesystem::rename(from, to, error);
    return !error;
#endif
}

// A fresh name beside target: ".NAME.qivk-XXXXXXXX", or without NAME where it is long, so that
// the name stays within the system's limit.
fs::path unique_name(const fs::path& target) {
    static constexpr std::size_t LONGEST_KEPT_NAME = 100;
    static thread_local std::mt19937 random{std::random_device{}()};
    const char digits[] = "0123456789abcdef";
    std::string suffix = ".qivk-";
    for (int n = 0; n < 8; ++n) suffix += digits[random() & 15];
    fs::path name = ".";
    if (target.filename().native().size() <= LONGEST_KEPT_NAME) name += target.filename();
    name += suffix;
    return target.parent_path() / name;
}

}  // namespace

fs::path placed_file(const fs::path& destination) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(destination, error))) return destination;
    fs::path linked = fs::canonical(destination, error);
    // A link to nothing is replaced itself.
    return error ? destination : linked;
}

fs::path process_temporary(const fs::path& destination) {
    return placed_file(destination).parent_path() / (".qivk-copy-" + std::to_string(process_id()) + ".tmp");
}

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

WholeFile::~WholeFile() { abandon(); }

bool WholeFile::fail(Step step, std::error_code error) {
    if (failure_.step == Step::none) failure_ = {step, error};
    return false;
}

bool WholeFile::open(const fs::path& destination, const Options& options) {
    abandon();
    failure_ = {};
    finished_ = false;
    std::error_code error;
    const fs::file_status status = fs::status(destination, error);
    // A name the system refuses (too long, say) is found now, not when the temporary takes it.
    if (error && error != std::errc::no_such_file_or_directory) return fail(Step::open, error);
    if (fs::is_directory(status)) return fail(Step::open, errno_code(EISDIR));
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) {
        // A device or a pipe has no folder to stage in.
        stream_ = open_emptied(destination, options.text);
        return stream_ != nullptr || fail(Step::open, errno_code(errno));
    }
    const fs::path target = placed_file(destination);
    // No file system the product runs on takes a longer name (NTFS and ext4 stop at 255), and
    // the temporary's own name could not tell, since it leaves a long name out.
    if (!exists && target.filename().native().size() > MAX_NAME_LENGTH) return fail(Step::open, errno_code(ENAMETOOLONG));
    if (exists)
        if (const int refused = write_refusal(target); refused != 0) return fail(Step::open, errno_code(refused));
    if (open_temporary(target, options)) return true;
    // Without a destination there is nothing to write in place either: its folder is missing or
    // takes no file.
    if (!exists) {
        failure_.step = Step::open;
        return false;
    }
    if (!options.in_place_when_folder_refuses) return false;
    failure_ = {};
    stream_ = open_emptied(target, options.text);
    return stream_ != nullptr || fail(Step::open, errno_code(errno));
}

bool WholeFile::open_temporary(const fs::path& target, const Options& options) {
    const int attempts = options.name == TemporaryName::of_process ? 1 : 16;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const fs::path name = options.name == TemporaryName::of_process ? process_temporary(target) : unique_name(target);
        // Counted among the live ones before it exists: a signal finds it from its first byte on.
        registration_ = add_live_temporary(name);
        if (options.name == TemporaryName::of_process) {
            std::error_code ignored;
            fs::remove(name, ignored);  // a link goes, never what it names
        }
        std::FILE* file = create_exclusive(name, options.text);
        const int error = errno;
        if (file != nullptr) {
            take_permissions(file, target);
            stream_ = file;
            target_ = target;
            temporary_ = name;
            return true;
        }
        drop_live_temporary(registration_);
        registration_ = -1;
        if (error != EEXIST || attempt + 1 == attempts) return fail(Step::temporary, errno_code(error));
    }
    return false;
}

bool WholeFile::open_standard_output(bool binary) {
    abandon();
    failure_ = {};
    finished_ = false;
#if defined(_WIN32)
    if (binary) _setmode(_fileno(stdout), _O_BINARY);
#else
    (void)binary;
#endif
    stream_ = stdout;
    standard_output_ = true;
    return true;
}

bool WholeFile::write(std::string_view bytes) {
    if (stream_ == nullptr || failure_.step != Step::none) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stream_) != bytes.size()) return fail(Step::write, errno_code(errno));
    return true;
}

bool WholeFile::write(const Piece* pieces, int count) {
    if (stream_ == nullptr || failure_.step != Step::none) return false;
    return write_gathered(stream_, pieces, count) || fail(Step::write, errno_code(errno));
}

bool WholeFile::finish() {
    if (stream_ == nullptr) return finished_ || fail(Step::write, errno_code(EBADF));
    std::FILE* stream = stream_;
    stream_ = nullptr;
    if (std::fflush(stream) != 0) fail(Step::write, errno_code(errno));
    if (std::ferror(stream)) fail(Step::write, errno_code(errno));
    // The bits the destination has now, which may have changed while the bytes were written.
    if (!temporary_.empty()) take_permissions(stream, target_);
    if (!standard_output_ && std::fclose(stream) != 0) fail(Step::write, errno_code(errno));
    if (failure_.step != Step::none) {
        abandon();
        return false;
    }
    finished_ = true;
    return true;
}

bool WholeFile::place() {
    if (!finished_ && !finish()) return false;
    if (temporary_.empty()) return true;
    std::error_code error;
    if (!rename_over(temporary_, target_, error)) {
        fail(Step::place, error);
        abandon();
        return false;
    }
    drop_live_temporary(registration_);
    registration_ = -1;
    temporary_.clear();
    return true;
}

void WholeFile::abandon() {
    if (stream_ != nullptr && !standard_output_) std::fclose(stream_);
    stream_ = nullptr;
    standard_output_ = false;
    if (!temporary_.empty()) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
    drop_live_temporary(registration_);
    registration_ = -1;
}

}  // namespace files
