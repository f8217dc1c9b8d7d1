// Where the program's private files are looked for.
#include <gtest/gtest.h>

#include "platform/ProgramFiles.h"

namespace snaplark {
namespace {

TEST(ProgramFiles, PrivateFolderIsLibSnaplarkBesideBin) {
  struct Case {
    const char* executable;
    const char* folder;
  } cases[] = {
      {"/usr/bin/snaplark", "/usr/lib/snaplark"},
      {"/home/u/build/bin/snaplark", "/home/u/build/lib/snaplark"},
      {"/opt/x/../y/bin/snaplark", "/opt/y/lib/snaplark"},
      {"bin/snaplark", ""},  // relative: the current folder never decides
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PrivateFolderOf(c.executable), c.folder) << c.executable;
}

TEST(ProgramFiles, TheRunningExecutableIsThisTest) {
  const std::string self = RunningExecutable();
  ASSERT_FALSE(self.empty());
  EXPECT_EQ(self.front(), '/');
  EXPECT_NE(self.find("platform_unit_tests"), std::string::npos) << self;
}

}  // namespace
}  // namespace snaplark
