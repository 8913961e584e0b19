/*
 * Stages output in a temporary file and renames it over the destination. The calls run in the
 * order open, write, finish, place. Open picks one of three routes: standard output, a device or
 * pipe written directly, or a staged file. Only the staged route sets temporary_, and place and
 * discard go by whether it is empty. The first write error is kept in failed_ and error_ until
 * finish reports it.
 */
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include "host_path.h"
#include "platform.h"

namespace {

std::string cannot_write(const std::string& destination, const std::string& reason) {
    return "cannot write '" + destination + "': " + reason;
}

// A name in the destination's folder that nothing has yet, hidden where a leading dot hides.
bool fresh_name(const std::filesystem::path& target, std::filesystem::path& name) {
    std::random_device random;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::filesystem::path candidate = target;
        // For report.txt this gives .report.txt.qivk- followed by a random number. Staying in the
        // same folder keeps the later rename within one file system.
        candidate.replace_filename("." + host_path::utf8_text(target.filename()) + ".qivk-" + std::to_string(random()));
        std::error_code error;
        // Looks at the name itself without following links, so a dangling link also counts as
        // taken.
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
            name = candidate;
            return true;
        }
    }
    return false;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& destination, std::string& error) {
    namespace fs = std::filesystem;
    destination_ = destination;
    if (destination == STANDARD_OUTPUT_NAME) {
        use_binary_standard_output();
        to_stdout_ = true;
        file_ = stdout;
        return true;
    }
    fs::path target = file_path(destination);
    std::error_code status_error;
    // Follows links, so a link to a folder is refused like the folder itself, and a link to a
    // device is written directly.
    const fs::file_status status = fs::status(target, status_error);
    if (fs::is_directory(status)) {
        error = cannot_write(destination, std::strerror(EISDIR));
        return false;
    }
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // A device or a pipe has no folder to stage in: it gets the bytes as they come.
        file_ = open_file(destination, "wb");
        if (file_ == nullptr) error = cannot_write(destination, std::strerror(open_error(destination, errno)));
        return file_ != nullptr;
    }
    // Through a link to a file, the file is replaced and the link stays.
    if (fs::is_symlink(fs::symlink_status(target, status_error)) && fs::exists(status)) target = fs::canonical(target, status_error);
    // Runs after the link has been resolved, so the temporary lies beside the real file and not
    // beside the link.
    if (!fresh_name(target, temporary_)) {
        error = cannot_write(destination, "no free name for a temporary file beside it");
        return false;
    }
    file_ = open_file(host_path::utf8_text(temporary_), "wb");
    if (file_ == nullptr) {
        error = cannot_write(destination, std::strerror(open_error(destination, errno)));
        // No file was created, so there must be no name left for discard to remove.
        temporary_.clear();
        return false;
    }
    target_ = target;
    return true;
}

// Stops at the first failure and keeps its errno, since later calls may overwrite errno before
// finish builds the message. An empty view counts as written.
bool OutputFile::write(std::string_view bytes) {
    if (failed_ || file_ == nullptr) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        failed_ = true;
        error_ = errno;
    }
    return !failed_;
}

bool OutputFile::finish(std::string& error) {
    if (file_ == nullptr) {
        error = cannot_write(destination_, "not open");
        return false;
    }
    // Cleared first, so that the discard below cannot close the stream a second time and a
    // repeated finish reports "not open".
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fflush(file) != 0 && !failed_) failed_ = true, error_ = errno;
    if (std::ferror(file) && !failed_) failed_ = true, error_ = errno;
    // The fclose stands before the failed_ test so that the stream is closed even after an earlier
    // error. A close can itself fail when the last bytes cannot be stored, so its result counts
    // too.
    if (!to_stdout_ && std::fclose(file) != 0 && !failed_) failed_ = true, error_ = errno;
    if (!failed_) return true;
    const std::string reason = error_ != 0 ? std::strerror(error_) : "the write failed";
    error = to_stdout_ ? "cannot write the standard output: " + reason : "writing failed for '" + destination_ + "': " + reason;
    discard();
    return false;
}

bool OutputFile::place(std::string& error) {
    // Standard output and devices have nothing staged, so there is nothing to rename.
    if (temporary_.empty()) return true;
    std::error_code rename_error;
    if (!replace_file(temporary_, target_, rename_error)) {
        // The portable condition's text: the system's own may come in a code page other than UTF-8.
        error = cannot_write(destination_, rename_error.default_error_condition().message());
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

// Can be called repeatedly, as each field is cleared once dealt with; the destructor relies on
// this. The file is closed before removal because Windows refuses to delete one held open this
// way. Bytes already sent to standard output or a device cannot be taken back.
void OutputFile::discard() {
    if (file_ != nullptr && !to_stdout_) std::fclose(file_);
    file_ = nullptr;
    if (temporary_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
    temporary_.clear();
}
