// The format box's items, the dialog's filters, the extension rule for names
// chosen in the save dialog and the folder a saved name leaves behind.
#include <gtest/gtest.h>

#include "pages/SaveDialogName.h"

namespace snaplark {
namespace {

TEST(SaveDialogName, FormatItemsByTextWithTrailingBlanksRemoved) {
  struct Case {
    const char* item;
    std::optional<std::uint8_t> code;
    const char* extension;
  };
  // Matching a code heeds case and leading blanks, and only trailing blanks are forgiven. The
  // extension does not depend on a match: it is a dot and the lower-cased item without its
  // trailing blanks, so " JPG" has no code yet gives ". jpg".
  const Case cases[] = {
      {"BMP", 0, ".bmp"},   {"GIF", 2, ".gif"},      {"JPG ", 1, ".jpg"}, {"JPG", 1, ".jpg"},
      {"JPG   ", 1, ".jpg"}, {" JPG", std::nullopt, ". jpg"}, {"jpg", std::nullopt, ".jpg"},
      {"PNG", 3, ".png"}, {"png", std::nullopt, ".png"}, {"TIF", std::nullopt, ".tif"},
      {"", std::nullopt, "."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaveFormatForItem(c.item), c.code) << '"' << c.item << '"';
    EXPECT_EQ(ExtensionForItem(c.item), c.extension) << '"' << c.item << '"';
  }
}

TEST(SaveDialogName, EveryItemOfTheFormatBoxStandsForAFormatAndTheFirstSelectedIsJpeg) {
  for (const char* item : kFileFormatItems) EXPECT_TRUE(SaveFormatForItem(item)) << '"' << item << '"';
  // Code 1 is also the save format that the form logic starts with, so the box and the logic agree
  // before anyone picks an item.
  EXPECT_EQ(SaveFormatForItem(kFileFormatItems[kInitialFileFormatIndex]), 1);
}

TEST(SaveDialogName, FilterByFormatCode) {
  EXPECT_EQ(SaveDialogFilter(0), "Windows Bitmap (*.bmp)|*.bmp");
  EXPECT_EQ(SaveDialogFilter(1), "JPEG (*.jpg)|*.jpg");
  EXPECT_EQ(SaveDialogFilter(2), "Compuserve GIF (*.gif)|*.gif");
  EXPECT_EQ(SaveDialogFilter(3), "PNG Image (*.png)|*.png");
  // A code outside 0 to 3 gives an empty filter.
  EXPECT_EQ(SaveDialogFilter(4), "");
}

TEST(SaveDialogName, ExtensionRuleForChosenNames) {
  struct Case {
    const char* chosen;
    const char* extension;
    const char* saved;
  };
  // The four characters from the last dot are compared with the extension, and unless they match
  // the extension is added whole. "picture.jpgx" yields ".jpg" and stays; "picture." yields just
  // "." and becomes "picture..gif".
  const Case cases[] = {
      {"/shots/picture", ".jpg", "/shots/picture.jpg"},
      {"/shots/picture.jpg", ".jpg", "/shots/picture.jpg"},
      {"/shots/picture.JPG", ".jpg", "/shots/picture.JPG.jpg"},  // the comparison heeds case
      {"/shots/picture.jpgx", ".jpg", "/shots/picture.jpgx"},    // only four characters compared
      {"/my.shots/picture", ".jpg", "/my.shots/picture.jpg"},    // the last "." is in the folder
      {"/shots/picture.png", ".jpg", "/shots/picture.png.jpg"},
      {"/shots/picture.jp", ".jpg", "/shots/picture.jp.jpg"},    // name ends before four characters
      {"/shots/picture.", ".gif", "/shots/picture..gif"},
      {"/shots/a.gif.bmp", ".bmp", "/shots/a.gif.bmp"},
      {"/shots/a.bmp.gif", ".bmp", "/shots/a.bmp.gif.bmp"},
      {"/shots/.hidden", ".bmp", "/shots/.hidden.bmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithSaveExtension(c.chosen, c.extension), c.saved) << c.chosen;
}

TEST(SaveDialogName, FolderOfASavedName) {
  struct Case {
    const char* path;
    const char* folder;
  };
  // The separator before the name is dropped, except where it is the root or follows another
  // separator: "/x.jpg" gives "/" and "/shots//x.jpg" keeps both slashes. On Windows "C:\x.jpg"
  // keeps its backslash, since "C:" alone would mean the current folder of that drive. A bare name
  // gives an empty folder.
  const Case cases[] = {
#ifdef _WIN32
      {"C:\\Shots\\x.jpg", "C:\\Shots"},
      {"C:\\x.jpg", "C:\\"},
      {"C:x.jpg", "C:"},
      {"Z:\\home\\my.shots\\x.jpg", "Z:\\home\\my.shots"},
      {"\\\\server\\x.jpg", "\\\\server"},
      {"x.jpg", ""},
#else
      {"/shots/x.jpg", "/shots"},
      {"/x.jpg", "/"},
      {"/home/me/my.shots/x.jpg", "/home/me/my.shots"},
      {"/shots//x.jpg", "/shots//"},
      {"x.jpg", ""},
#endif
  };
  for (const Case& c : cases) EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace snaplark
