// A test fixture for machines files: a scratch folder of the test's own, and QIV_MACHINES unset
// before and after, so that neither the user's setting nor another test's reaches the test.
#ifndef QIV_TESTS_SUPPORT_MACHINES_SCRATCH_H
#define QIV_TESTS_SUPPORT_MACHINES_SCRATCH_H

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "portable.h"
#include "scratch.h"

class MachinesScratch : public testing::Test {
protected:
    support::Scratch scratch;
    const std::filesystem::path& dir = scratch.path;

    // Writes a file into the folder; returns its path.
    std::string file(const std::string& name, const std::string& text) const {
        support::write_bytes(dir / name, text);
        return (dir / name).string();
    }
    void SetUp() override { portable::unset_env("QIV_MACHINES"); }
    void TearDown() override { portable::unset_env("QIV_MACHINES"); }
};

#endif
