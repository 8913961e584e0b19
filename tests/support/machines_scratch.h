// A test fixture for machines files: a scratch folder of the test's own, and QIV_MACHINES unset
// before and after, so that neither the user's setting nor another test's reaches the test.
#ifndef QIV_TESTS_SUPPORT_MACHINES_SCRATCH_H
#define QIV_TESTS_SUPPORT_MACHINES_SCRATCH_H

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "portable.h"

class MachinesScratch : public testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("qiv_machines_" + std::to_string(portable::process_id()) + "_" +
                                 std::to_string(std::random_device{}()));

    // The file's path.
    std::string file(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
    void SetUp() override {
        std::filesystem::create_directories(dir);
        portable::unset_env("QIV_MACHINES");
    }
    void TearDown() override {
        portable::unset_env("QIV_MACHINES");
        std::filesystem::remove_all(dir);
    }
};

#endif
