// Writing a file whole: the one way every part of the product writes a file that must arrive
// complete or not at all (the annotated copies of the file mode, every output of qivk path, the
// programs of the coming post). The bytes go into a temporary file made exclusively beside the
// destination, which takes the destination's name, with the destination's permission bits, only
// once everything has been written and closed. A temporary that is not placed is removed, also
// when a signal ends the process, where the program has a handler that asks for it
// (remove_live_temporaries); this library installs none, since it also runs inside a host's
// process.
//
//   files::WholeFile out;
//   if (!out.open(destination)) ...out.failure()...
//   out.write(bytes);              // or out.write(pieces, count), or out.stream() for a writer of streams
//   if (!out.commit()) ...         // out of scope without commit: the destination stays as it was
#ifndef QIV_FILES_WHOLE_FILE_H
#define QIV_FILES_WHOLE_FILE_H

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace files {

// Which step of writing a file failed.
enum class Step {
    none,
    open,       // the destination cannot be written: a folder, a file that may not be written, a missing folder
    temporary,  // the destination's folder takes no new file
    write,      // a write, a flush or the close failed: the bytes did not all arrive
    place,      // the finished temporary could not take the destination's name
};

struct Failure {
    Step step = Step::none;
    std::error_code error;  // the system's reason
    // The portable condition's text (the system's own may come in a code page other than UTF-8).
    std::string reason() const { return error.default_error_condition().message(); }
};

// How the temporary is named.
enum class TemporaryName {
    // ".NAME.qivk-XXXXXXXX": a name nothing had, created exclusively (another is tried while one
    // is taken).
    unique,
    // process_temporary(destination): the one name another part of this process can know in
    // advance (qivk removes the module's temporary when a signal ends a run). Whatever holds that
    // name (the leftover of a run killed outright, a link someone put in a shared folder) is
    // removed first; the file is then created exclusively, so nothing is written through a link.
    of_process,
};

struct Options {
    TemporaryName name = TemporaryName::unique;
    // Where the destination's folder takes no new file but the destination exists and may be
    // written: write it in place (it is then not whole if the writing fails). Otherwise that is
    // a failure of Step::temporary.
    bool in_place_when_folder_refuses = false;
    // Windows' text mode: each LF written as CR LF. Elsewhere the same as binary.
    bool text = false;
};

// How the module's file mode writes its annotated copy: under the name known in advance, so that
// qivk removes it when a signal ends a run and tries the destination the same way first; in text
// mode, as the host's own files are; in place where the folder takes no new file, as the copy
// always was written.
inline constexpr Options FILE_MODE_COPY = {TemporaryName::of_process, true, true};

// The file a whole file for destination replaces: the destination, or the file a link there
// names (the link stays).
std::filesystem::path placed_file(const std::filesystem::path& destination);

// The temporary a whole file for destination is written into with TemporaryName::of_process:
// ".qivk-copy-PID.tmp" in the folder of placed_file(destination) (short, so that a long
// destination name does not grow past the system's limit).
std::filesystem::path process_temporary(const std::filesystem::path& destination);

// A piece of bytes for a gathered write.
struct Piece {
    const char* data;
    std::size_t size;
};

// Writes the pieces to stream, in order. Where the system has a gathering write and the stream a
// file of its own, the stream is flushed and the pieces go to the file in as few calls as the
// file takes, without a copy into the stream's buffer (file systems such as ext4 take a write of
// a megabyte or more in larger pages); otherwise, and on Windows where a text-mode stream changes
// the bytes, through the stream. Nothing to write leaves the stream alone. False when a write failed.
bool write_gathered(std::FILE* stream, const Piece* pieces, int count);

class WholeFile {
public:
    WholeFile() = default;
    ~WholeFile();  // abandons what was not placed
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Opens a temporary beside destination (a platform path). An existing destination that is
    // no regular file but a device or a pipe has no folder to stage in: it takes the bytes as
    // they come. False with failure() when it cannot be written.
    bool open(const std::filesystem::path& destination, const Options& options = {});
    // The process's standard output, written as it comes; binary keeps LF as LF on Windows.
    bool open_standard_output(bool binary);

    bool is_open() const { return stream_ != nullptr; }
    // Whether the bytes go through a temporary (false: standard output, a device, a pipe, a file
    // written in place).
    bool is_whole() const { return !temporary_.empty(); }
    // For a writer that takes a stream. Its failures are found by finish.
    std::FILE* stream() const { return stream_; }

    // False once any write has failed; nothing more is written then.
    bool write(std::string_view bytes);
    bool write(const Piece* pieces, int count);

    // Flushes and closes (standard output is only flushed). False with failure() when that or
    // any write failed; the temporary is then gone.
    bool finish();
    // After finish: the temporary takes the destination's name, with the permission bits the
    // destination has then. False with failure() when it cannot; the temporary is gone either way.
    bool place();
    // finish, then place.
    bool commit() { return finish() && place(); }
    // Drops what was written: the destination stays as it was.
    void abandon();

    const Failure& failure() const { return failure_; }

private:
    bool fail(Step step, std::error_code error);
    bool open_temporary(const std::filesystem::path& target, const Options& options);

    std::FILE* stream_ = nullptr;
    bool standard_output_ = false;
    bool finished_ = false;
    std::filesystem::path target_;     // the file the temporary replaces
    std::filesystem::path temporary_;  // empty unless the bytes go through one
    int registration_ = -1;            // the temporary's place among the live ones
    Failure failure_;
};

// Whether a and b name one existing file, through links or other names.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// The live temporaries of this process: every one a WholeFile has open, and those another part of
// the process writes under a name known in advance (KnownTemporary). remove_live_temporaries
// removes them all and may be called from a signal handler (it only reads fixed storage and calls
// unlink; on Windows DeleteFileW).
void remove_live_temporaries() noexcept;

// A temporary of someone else's in this process (the module's copy, written by the module's own
// instance of this library), counted among the live ones while this lives.
class KnownTemporary {
public:
    explicit KnownTemporary(const std::filesystem::path& temporary);
    ~KnownTemporary();
    KnownTemporary(const KnownTemporary&) = delete;
    KnownTemporary& operator=(const KnownTemporary&) = delete;

private:
    int registration_;
};

}  // namespace files

#endif
