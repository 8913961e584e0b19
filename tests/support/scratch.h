// Scratch folders: one of its own for each use, with a name no other test and no other run shares,
// removed with everything in it when the test is done with it.
#ifndef QIV_TESTS_SUPPORT_SCRATCH_H
#define QIV_TESTS_SUPPORT_SCRATCH_H

#include <filesystem>
#include <string>
#include <string_view>

namespace support {

class Scratch {
public:
    // A new empty folder in the temporary folder, named after label, or after the running test
    // when label is empty.
    explicit Scratch(std::string_view label = {});
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    std::string file(const std::string& name) const { return (path / name).string(); }

    std::filesystem::path path;
};

}  // namespace support

#endif
