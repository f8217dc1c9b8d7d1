/*
 * Checks reading single values from a settings file and rewriting them without disturbing the
 * rest. Each test works in a fresh TempFolder, calls ReadString or WriteString on a TIniFile, and
 * looks at the result through another read or at the bytes on disk. A value that cannot be read
 * shows as the caller's default, while a write that cannot be done raises EIniFileException. The
 * last test does its file access in a child process, because opening a FIFO can block for ever.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/IniFile.h"
#include "tests/platform/TempFolder.h"

namespace snaplark {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TempFolder folder;
  const TIniFile missing(folder / "none.INI");
  EXPECT_EQ(missing.ReadString("Save", "Location", "/cwd"), "/cwd");
  EXPECT_FALSE(std::filesystem::exists(folder / "none.INI"));  // reading creates nothing

  // Location stands in another section and Save holds another key, so neither half of the name may
  // match alone.
  WriteFile(folder / "s.INI", "[Other]\nLocation=/x\n[Save]\nFolder=/y\n");
  const TIniFile file(folder / "s.INI");
  EXPECT_EQ(file.ReadString("Save", "Location", "/cwd"), "/cwd");
  EXPECT_EQ(file.ReadString("Nothing", "Location", "dflt"), "dflt");
}

TEST(IniFile, ReadsValuesWithoutSurroundingBlanksAndIgnoresCase) {
  TempFolder folder;
  // The file has CRLF line ends and blanks inside the brackets, before the key and around the
  // value. These go, but the blank inside "My Pics" stays.
  WriteFile(folder / "s.INI",
            "; comment\r\n[Other]\r\nLocation=/wrong\r\n[ save ]\r\n  location =  /home/me/My Pics  \r\n");
  const TIniFile file(folder / "s.INI");
  EXPECT_EQ(file.ReadString("Save", "Location", ""), "/home/me/My Pics");
  EXPECT_EQ(file.ReadString("SAVE", "LOCATION", ""), "/home/me/My Pics");
}

TEST(IniFile, LongValuesAreReadBackUpTo2047Bytes) {
  TempFolder folder;
  // One object writes and reads in turn, so a read must reflect the latest write and not a copy
  // kept from before it.
  const TIniFile file(folder / "s.INI");
  const std::string exact(2047, 'a');
  file.WriteString("Save", "Location", exact);
  EXPECT_EQ(file.ReadString("Save", "Location", ""), exact);
  // Writing 3000 bytes raises no error; reading gives the first 2047.
  file.WriteString("Save", "Location", std::string(3000, 'b'));
  EXPECT_EQ(file.ReadString("Save", "Location", ""), std::string(2047, 'b'));
  // A cut never splits a UTF-8 character: 2046 'c' then a two-byte "é".
  file.WriteString("Save", "Location", std::string(2046, 'c') + "\xC3\xA9");
  // A cut at 2047 bytes would keep just the first byte of the two-byte character, so the whole
  // character is dropped and 2046 bytes remain.
  EXPECT_EQ(file.ReadString("Save", "Location", ""), std::string(2046, 'c'));
}

TEST(IniFile, WriteCreatesFileSectionAndKey) {
  TempFolder folder;
  const TIniFile file(folder / "new.INI");
  file.WriteString("Save", "Location", "/home/me");
  // A new file starts directly with the section, without a blank line before it.
  EXPECT_EQ(ReadFile(folder / "new.INI"), "[Save]\nLocation=/home/me\n");
  EXPECT_EQ(file.ReadString("Save", "Location", ""), "/home/me");
}

TEST(IniFile, WriteKeepsEveryOtherSectionKeyAndComment) {
  TempFolder folder;
  WriteFile(folder / "s.INI",
            "; kept\n[First]\nA=1\n\n[Save]\nBefore=x\nLocation=/old\nAfter=y\n\n[Last]\nZ=26\n");
  const TIniFile file(folder / "s.INI");
  file.WriteString("Save", "Location", "/new");
  // Just the value's text changes; the order of keys, the blank lines and the comment stay as they
  // were.
  EXPECT_EQ(ReadFile(folder / "s.INI"),
            "; kept\n[First]\nA=1\n\n[Save]\nBefore=x\nLocation=/new\nAfter=y\n\n[Last]\nZ=26\n");
  file.WriteString("Save", "Extra", "e");  // a new key joins its section
  // The new key goes after the section's last key and before the blank line that sets off [Last].
  EXPECT_EQ(ReadFile(folder / "s.INI"),
            "; kept\n[First]\nA=1\n\n[Save]\nBefore=x\nLocation=/new\nAfter=y\nExtra=e\n\n[Last]\nZ=26\n");
  file.WriteString("New", "K", "v");  // a new section goes at the end
  EXPECT_EQ(file.ReadString("New", "K", ""), "v");
  EXPECT_EQ(file.ReadString("First", "A", ""), "1");
  EXPECT_EQ(file.ReadString("Last", "Z", ""), "26");
}

TEST(IniFile, WriteCreatesAMissingFolder) {
  TempFolder folder;
  // Two folder levels are missing here, and both have to be made.
  const TIniFile file(folder / "config/snaplark/snaplark.INI");
  file.WriteString("Save", "Location", "/x");
  EXPECT_EQ(file.ReadString("Save", "Location", ""), "/x");
}

// Root ignores permission bits, so the failures below use places no one can
// write: a path through a regular file, and the kernel's read-only /proc/sys.
TEST(IniFile, WriteFailureRaisesUnableToWrite) {
  TempFolder folder;
  WriteFile(folder / "plainfile", "x");
  for (const std::string& path : {folder / "plainfile/snaplark.INI", std::string("/proc/sys/snaplark.INI")}) {
    const TIniFile file(path);
    try {
      file.WriteString("Save", "Location", "/x");
      ADD_FAILURE() << "no error for " << path;
    } catch (const EIniFileException& e) {
      // The message must carry the path exactly as it was given to the constructor.
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
  }
}

TEST(IniFile, LineBreaksAreRefusedAndTheFileIsLeftAsItWas) {
  TempFolder folder;
  const std::string before = "[Save]\nLocation=/old\n";
  WriteFile(folder / "s.INI", before);
  const TIniFile file(folder / "s.INI");
  // Written as it is, this value would end its line early and add a section and key of its own to
  // the file.
  EXPECT_THROW(file.WriteString("Save", "Location", "/a\n[Evil]\nKey=1"), EIniFileException);
  EXPECT_THROW(file.WriteString("Save\n", "Location", "/a"), EIniFileException);
  EXPECT_EQ(ReadFile(folder / "s.INI"), before);
  // Nothing left behind: no temporary files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(IniFile, WriteGoesThroughASymbolicLinkAndKeepsPermissions) {
  TempFolder folder;
  WriteFile(folder / "real.INI", "[Save]\nLocation=/old\n");
  // These permissions differ from the usual ones of a new file, so a write that replaced the file
  // without copying them would show.
  std::filesystem::permissions(folder / "real.INI", std::filesystem::perms(0600));
  std::filesystem::create_symlink(folder / "real.INI", folder / "link.INI");
  TIniFile(folder / "link.INI").WriteString("Save", "Location", "/new");
  // A write that replaced the link by name would leave a regular file here and the old value in
  // real.INI.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.INI"));
  EXPECT_EQ(TIniFile(folder / "real.INI").ReadString("Save", "Location", ""), "/new");
  EXPECT_EQ(std::filesystem::status(folder / "real.INI").permissions(), std::filesystem::perms(0600));
}

// A FIFO (or any other non-file) and an oversized file are unreadable: reading
// gives the default at once, writing refuses, and the file stays as it was.
// Run in a child with an alarm, so a read that waits for a writer fails fast.
TEST(IniFile, OnlyARegularFileOfSaneSizeIsReadOrRewritten) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo.INI").c_str(), 0600), 0);
  // The key comes first and 16 MiB of filler follows, which makes the file slightly larger than 16
  // MiB. A reader that took just the beginning would find /big and fail the test.
  const std::string big = "[Save]\nLocation=/big\n" + std::string(std::size_t{16} << 20, ';') + "\n";
  WriteFile(folder / "big.INI", big);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must end with _exit. If it went on, it would run the parent's checks and remove the
  // shared folder when TempFolder is destroyed.
  if (child == 0) {
    ::alarm(20);
    // The bits add up over both files: 3 means that something was read and something was
    // rewritten, without telling which file it was.
    int code = 0;
    for (const std::string name : {"fifo.INI", "big.INI"}) {
      const TIniFile file(folder / name);
      if (file.ReadString("Save", "Location", "/cwd") != "/cwd") code |= 1;
      try {
        file.WriteString("Save", "Location", "/new");
        code |= 2;
      } catch (const EIniFileException& e) {
        if (std::string(e.what()) != "Unable to write to " + (folder / name)) code |= 4;
      }
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // When the alarm goes off, its signal ends the child, so WIFEXITED is false and the test fails
  // here instead of hanging.
  ASSERT_TRUE(WIFEXITED(status)) << "the settings file blocked or crashed the reader";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read, 2: rewritten, 4: another message";
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "fifo.INI"));
  EXPECT_EQ(std::filesystem::file_size(folder / "big.INI"), big.size());
}

}  // namespace
}  // namespace snaplark
