/*
 * Checks the names MakeAutoFileName builds from a folder, a prefix, a counter, an optional
 * location part and an extension. The counter is passed by reference and moves past every number
 * tried, so successive calls in a test depend on each other. Whether a path is taken is asked
 * through a callback: most tests pass kNothingExists, one uses a fixed set that records the
 * questions, and the last uses PathIsTaken on a real folder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "saving/AutoFileName.h"

namespace snaplark {
namespace {

const FileExistsCheck kNothingExists = [](const std::string&) { return false; };

// The common starting point: each test changes just the fields it is about. The capture position
// and preview size are left at their defaults, which appear as 0000 in the names.
TAutoNameInput Shots() {
  TAutoNameInput input;
  input.Folder = "/home/ann/Shots";
  input.Prefix = "image";
  input.SaveFormat = 1;
  input.AutoSave = true;
  input.Information = true;
  return input;
}

TEST(AutoFileName, WorkedExamples) {
  struct Case {
    std::int32_t left, top, width, height, counter;
    bool information;
    const char* expected;
  };
  // Numbers are padded with zeros to four characters, and a minus sign counts as one of them: -8
  // becomes -008. Longer values are written in full, as with -1234 and 99999.
  const Case cases[] = {
      {120, 80, 50, 25, 0, true, "/home/ann/Shots/image_0000_x0120_y0080_w0050_h0025.jpg"},
      {0, 0, 800, 600, 1, true, "/home/ann/Shots/image_0001_x0000_y0000_w0800_h0600.jpg"},
      {0, 0, 800, 600, 1, false, "/home/ann/Shots/image_0001.jpg"},
      {-8, -8, 1936, 1056, 7, true, "/home/ann/Shots/image_0007_x-008_y-008_w1936_h1056.jpg"},
      {-1234, 12345, 0, 0, 99999, true,
       "/home/ann/Shots/image_99999_x-1234_y12345_w0000_h0000.jpg"},
      {INT_MIN, 0, 1, 1, 0, true,
       "/home/ann/Shots/image_0000_x-2147483648_y0000_w0001_h0001.jpg"},
  };
  for (const Case& c : cases) {
    TAutoNameInput input = Shots();
    input.CaptureLeft = c.left;
    input.CaptureTop = c.top;
    input.PreviewWidth = c.width;
    input.PreviewHeight = c.height;
    input.Information = c.information;
    std::int32_t counter = c.counter;
    EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists), c.expected);
    // The counter is left at the number after the one used, ready for the next call.
    EXPECT_EQ(counter, c.counter + 1) << c.expected;
  }
}

TEST(AutoFileName, LocationNeedsAutoSaveAndInformation) {
  TAutoNameInput input = Shots();
  input.CaptureLeft = 5;
  // Information is still true here, so this shows that it has no effect on the name without
  // AutoSave.
  input.AutoSave = false;
  std::int32_t counter = 3;
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists), "/home/ann/Shots/image_0003.jpg");
}

TEST(AutoFileName, ExtensionFollowsTheSaveFormat) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {0, "/home/ann/Shots/image_0000.bmp"},
      {1, "/home/ann/Shots/image_0000.jpg"},
      {2, "/home/ann/Shots/image_0000.gif"},
  };
  for (const auto& [format, expected] : cases) {
    TAutoNameInput input = Shots();
    input.Information = false;
    input.SaveFormat = format;
    std::int32_t counter = 0;
    EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists), expected);
  }
}

TEST(AutoFileName, CounterAdvancesWithEveryNameInBothForms) {
  TAutoNameInput input = Shots();
  std::int32_t counter = 0;
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists),
            "/home/ann/Shots/image_0000_x0000_y0000_w0000_h0000.jpg");
  // The save of that name failed: nothing was written, the next name moves on.
  input.Information = false;
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists), "/home/ann/Shots/image_0001.jpg");
  input.Information = true;
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists),
            "/home/ann/Shots/image_0002_x0000_y0000_w0000_h0000.jpg");
  // Three calls use 0, 1 and 2 from the one counter, whichever form each name has.
  EXPECT_EQ(counter, 3);
}

TEST(AutoFileName, FolderIsJoinedWithASlashAsTyped) {
  TAutoNameInput input = Shots();
  input.Information = false;
  std::int32_t counter = 0;
  input.Folder = "/";
  // The slash is added without looking at how the folder ends, so a trailing slash is doubled, and
  // the empty folder further down gives a path at the root.
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists), "//image_0000.jpg");
  input.Folder = "/home/ann/Shots/";
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists), "/home/ann/Shots//image_0001.jpg");
  input.Folder = "";
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists), "/image_0002.jpg");
}

TEST(AutoFileName, NamesAlreadyTakenArePassedOver) {
  TAutoNameInput input = Shots();
  input.Information = false;
  const std::set<std::string> taken = {"/home/ann/Shots/image_0004.jpg",
                                       "/home/ann/Shots/image_0005.jpg",
                                       "/home/ann/Shots/image_0007.jpg"};
  std::vector<std::string> asked;
  // Recording each path shows how many candidates were tried as well as which name won.
  const FileExistsCheck exists = [&](const std::string& path) {
    asked.push_back(path);
    return taken.count(path) != 0;
  };
  std::int32_t counter = 4;
  // From 4 on, 4 and 5 are taken and 6 is free: three questions, and the counter ends at 7. The
  // next call finds 7 taken, settles on 8 and leaves 9.
  EXPECT_EQ(MakeAutoFileName(input, counter, exists), "/home/ann/Shots/image_0006.jpg");
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(MakeAutoFileName(input, counter, exists), "/home/ann/Shots/image_0008.jpg");
  EXPECT_EQ(counter, 9);
}

TEST(AutoFileName, CounterWrapsInsteadOfOverflowing) {
  TAutoNameInput input = Shots();
  input.Information = false;
  std::int32_t counter = INT_MAX;
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists),
            "/home/ann/Shots/image_2147483647.jpg");
  // Incrementing a signed INT_MAX directly would be undefined behaviour; the expected result is
  // the wrapped value, which the next name then prints with its minus sign.
  EXPECT_EQ(counter, INT_MIN);
  EXPECT_EQ(MakeAutoFileName(input, counter, kNothingExists),
            "/home/ann/Shots/image_-2147483648.jpg");
}

TEST(AutoFileName, EarlierCapturesOnDiskAreNeverReplaced) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(SNAPLARK_BINARY_DIR) / "saving_names_test_folder";
  // A run that stopped early may have left the folder behind, and its files would shift the
  // expected number.
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "image_0000.gif") << "earlier run";
  // A directory occupies a name just as a file does, and so does the link made next, although its
  // target does not exist; a check that follows links would call that name free.
  fs::create_directory(folder / "image_0001.gif");
  fs::create_symlink(folder / "missing", folder / "image_0002.gif");

  TAutoNameInput input = Shots();
  input.Folder = folder.string();
  input.Information = false;
  input.SaveFormat = 2;
  std::int32_t counter = 0;
  // 0000 is a file, 0001 a directory and 0002 a dangling link, so 0003 is the first free number
  // and the counter moves on to 4.
  EXPECT_EQ(MakeAutoFileName(input, counter, PathIsTaken), (folder / "image_0003.gif").string());
  EXPECT_EQ(counter, 4);
  // Making a name does not create the file, so the path is still free afterwards.
  EXPECT_FALSE(PathIsTaken((folder / "image_0003.gif").string()));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace snaplark
