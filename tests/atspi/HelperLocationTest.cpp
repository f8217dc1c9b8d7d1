/*
 * Checks where the query helper is looked for, using a throwaway tree with bin/ and lib/snaplark/
 * that is built afresh for each test. FindQueryHelper gets the variable's value and the
 * executable's path as arguments, so no test has to change the real environment. Several tests
 * place a runnable file where it must not be picked up, so that a wrong lookup would find
 * something and fail the test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/atspi/HelperLocation.h"

namespace snaplark::atspi {
namespace {

namespace fs = std::filesystem;

class HelperLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Some tests change the current folder, which belongs to the whole process, so it is saved
    // here for TearDown.
    previousFolder_ = fs::current_path();
    // The process id and test name keep runs going on side by side out of each other's folders.
    root_ = fs::temp_directory_path() /
            ("snaplark-helper-location-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "lib" / "snaplark");
  }
  void TearDown() override {
    // Leaves the tree before deleting it, so the process is not left in a folder that no longer
    // exists.
    fs::current_path(previousFolder_);
    fs::remove_all(root_);
  }

  // The temporary stream closes at the end of its statement, so the content is written before the
  // permissions may take write access away.
  std::string MakeFile(const fs::path& path, bool executable) {
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read);
    return path.string();
  }
  // Only a path: no test creates this file, so the lookup has to work from the text alone.
  std::string Executable() const { return (root_ / "bin" / "snaplark").string(); }

  fs::path root_;
  fs::path previousFolder_;
};

// lib/snaplark/ beside bin/, in the build tree and an installed tree alike;
// never the executable's own folder.
TEST_F(HelperLocationTest, ThePrivateFolderBesideBin) {
  MakeFile(root_ / "bin" / kQueryHelperName, true);
  EXPECT_EQ(FindQueryHelper(nullptr, Executable()), std::nullopt);
  const auto installed = MakeFile(root_ / "lib" / "snaplark" / kQueryHelperName, true);
  EXPECT_EQ(FindQueryHelper(nullptr, Executable()), installed);
  EXPECT_EQ(FindQueryHelper("", Executable()), installed);  // an empty variable counts as unset
}

TEST_F(HelperLocationTest, FilesThatCannotRunAreSkipped) {
  MakeFile(root_ / "lib" / "snaplark" / kQueryHelperName, false);
  EXPECT_EQ(FindQueryHelper(nullptr, Executable()), std::nullopt);
  fs::remove(root_ / "lib" / "snaplark" / kQueryHelperName);
  // Folders normally carry the execute permission too, so checking that permission alone would
  // accept this one.
  fs::create_directories(root_ / "lib" / "snaplark" / kQueryHelperName);  // a folder
  EXPECT_EQ(FindQueryHelper(nullptr, Executable()), std::nullopt);
}

TEST_F(HelperLocationTest, TheVariableDecidesAloneAndOnlyAsAnAbsolutePath) {
  // This usable helper stays in place throughout, so each nullopt below also shows that there is
  // no fallback to it.
  MakeFile(root_ / "lib" / "snaplark" / kQueryHelperName, true);
  const auto chosen = MakeFile(root_ / "chosen", true);
  EXPECT_EQ(FindQueryHelper(chosen.c_str(), Executable()), chosen);
  // A wrong setting is not quietly replaced by another program.
  EXPECT_EQ(FindQueryHelper((root_ / "missing").c_str(), Executable()), std::nullopt);
  EXPECT_EQ(FindQueryHelper(MakeFile(root_ / "plain", false).c_str(), Executable()),
            std::nullopt);
  // A relative path would let the current directory choose what runs.
  fs::current_path(root_);
  // The file exists in the current folder and can run; only the relative form of the path rules it
  // out.
  EXPECT_EQ(FindQueryHelper("chosen", Executable()), std::nullopt);
  EXPECT_EQ(FindQueryHelper("./chosen", Executable()), std::nullopt);
}

TEST_F(HelperLocationTest, NoUsableExecutablePathFindsNothing) {
  // The helper lies in the current folder as bait for a lookup that starts there when the
  // executable's path is empty or has no folder.
  MakeFile(root_ / kQueryHelperName, true);
  fs::current_path(root_);
  EXPECT_EQ(FindQueryHelper(nullptr, ""), std::nullopt);
  EXPECT_EQ(FindQueryHelper(nullptr, "snaplark"), std::nullopt);
}

}  // namespace
}  // namespace snaplark::atspi
