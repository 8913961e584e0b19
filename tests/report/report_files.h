// Files for the writers' tests: the source tree, scratch folders, and the pages written there.
#ifndef QIV_TESTS_REPORT_FILES_H
#define QIV_TESTS_REPORT_FILES_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/portable.h"

namespace report_test {

inline std::filesystem::path source_dir() {
    const char* dir = std::getenv("QIV_SOURCE_DIR");
    return dir != nullptr && *dir != '\0' ? std::filesystem::path(dir) : std::filesystem::path(QIV_SOURCE_DIR_DEFAULT);
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A folder of its own for one test, removed afterwards.
struct scratch_dir {
    std::filesystem::path path;
    explicit scratch_dir(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               ("qiv_report_" + name + "_" + std::to_string(portable::process_id()));
        portable::remove_tree(path);
        std::filesystem::create_directories(path);
    }
    ~scratch_dir() { portable::remove_tree(path); }
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
};

}  // namespace report_test

#endif
