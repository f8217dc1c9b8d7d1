/*
 * Checks where the settings file is placed: beside the executable if that folder can be written,
 * else in the user's configuration folder. The executable, the XDG folder and the home folder are
 * passed in as arguments, so most cases need no change to the environment.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/SettingsPath.h"
#include "tests/platform/TempFolder.h"

namespace snaplark {
namespace {

// Just the part after the last dot of the file name is replaced: snap.lark.exe becomes
// snap.lark.INI, and the dot in the folder v1.2 is left alone.
TEST(SettingsPath, ExtensionIsReplacedByIni) {
  struct Case {
    const char* executable;
    const char* expected;
  } cases[] = {
      {"/opt/snaplark/snaplark", "/opt/snaplark/snaplark.INI"},
      {"/opt/snaplark/snaplark.bin", "/opt/snaplark/snaplark.INI"},
      {"/opt/v1.2/snaplark", "/opt/v1.2/snaplark.INI"},
      {"/opt/x/snap.lark.exe", "/opt/x/snap.lark.INI"},
  };
  for (const auto& c : cases) EXPECT_EQ(IniPathBesideExecutable(c.executable), c.expected);
}

TEST(SettingsPath, BesideTheExecutableWhenItsFolderIsWritable) {
  testing::TempFolder folder;
  EXPECT_EQ(ChooseSettingsPath(folder / "snaplark", "/xdg", "/home/me"), folder / "snaplark.INI");
}

// /proc/sys cannot be written even by root: the installed, read-only case.
TEST(SettingsPath, ReadOnlyFolderFallsBackToTheUserConfigFolder) {
  EXPECT_EQ(ChooseSettingsPath("/proc/sys/snaplark", "/xdg", "/home/me"),
            "/xdg/snaplark/snaplark.INI");
  // An XDG folder that is null, empty or relative is passed over in favour of .config in the home
  // folder.
  EXPECT_EQ(ChooseSettingsPath("/proc/sys/snaplark", nullptr, "/home/me"),
            "/home/me/.config/snaplark/snaplark.INI");
  EXPECT_EQ(ChooseSettingsPath("/proc/sys/snaplark", "", "/home/me"),
            "/home/me/.config/snaplark/snaplark.INI");
  EXPECT_EQ(ChooseSettingsPath("/proc/sys/snaplark", "relative/dir", "/home/me"),
            "/home/me/.config/snaplark/snaplark.INI");
}

TEST(SettingsPath, ThisProgramsOwnPathIsBesideIt) {
  const std::string expected =
      IniPathBesideExecutable(std::filesystem::read_symlink("/proc/self/exe").string());
  EXPECT_EQ(SettingsPath(), expected);  // the build folder is writable
}

}  // namespace
}  // namespace snaplark
