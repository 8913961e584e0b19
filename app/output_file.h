// An output file that reaches its destination whole or not at all: the bytes go to a temporary
// file beside the destination, which takes the destination's name only once everything has been
// written and closed; a temporary not committed is removed. "-" is standard output, written
// straight away (in binary mode, so that LF stays LF).
#ifndef QIV_APP_OUTPUT_FILE_H
#define QIV_APP_OUTPUT_FILE_H

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr const char* STANDARD_OUTPUT_NAME = "-";

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();  // removes a temporary that was not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // destination in UTF-8, or "-". False with error, one line ("cannot write 'PATH': reason"),
    // when no temporary file can be made there.
    bool open(const std::string& destination, std::string& error);
    bool is_open() const { return file_ != nullptr; }
    bool to_standard_output() const { return to_stdout_; }
    const std::string& destination() const { return destination_; }

    // False once any write has failed; nothing more is written then.
    bool write(std::string_view bytes);
    // Flushes and closes (standard output is only flushed). False with error when that or any
    // write failed; the temporary is then gone.
    bool finish(std::string& error);
    // After finish: the temporary takes the destination's name. False with error when it cannot;
    // the temporary is gone either way.
    bool place(std::string& error);
    // Drops what was written: the destination stays as it was.
    void discard();

private:
    std::string destination_;
    std::filesystem::path target_;     // the file the destination names, through a link
    std::filesystem::path temporary_;  // empty for standard output and for devices
    std::FILE* file_ = nullptr;
    bool to_stdout_ = false;
    bool failed_ = false;
    int error_ = 0;  // errno of the first failure
};

#endif
