// The Windows file stream: wide names, replacing an existing file, and
// nothing left behind when a save does not complete.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "imaging/Exceptions.h"
#include "imaging/win32/WideText.h"
#include "saving/FileStreams.h"

namespace snaplark {
namespace {

// Gives each test an empty folder with a non-ASCII name, so that every path must survive the
// conversion between UTF-8 and wide text.
class AtomicFileWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"snaplark-atomic-\u00E9t\u00E9";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    // The folder may already exist with files from an interrupted run, which would upset the
    // checks on its entries.
    Clear();
  }
  void TearDown() override {
    Clear();
    ::RemoveDirectoryW(folder_.c_str());
  }
  void Clear() {
    // Entries returns a finished list, so no search is open on the folder while its files are
    // deleted.
    for (const std::wstring& name : Entries()) ::DeleteFileW((folder_ + L"\\" + name).c_str());
  }
  std::vector<std::wstring> Entries() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder_ + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }
  std::string Read(const std::wstring& name) const {
    // Binary mode keeps "\r\n" as two bytes, which the comparison of contents relies on.
    std::ifstream in((folder_ + L"\\" + name).c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Utf8Path(const std::wstring& name) const { return win32::Utf8FromWide(folder_ + L"\\" + name); }
  // The stream ends with this call, so passing false for commit exercises its destructor on an
  // uncommitted save.
  void Save(const std::wstring& name, const std::string& bytes, bool commit) {
    AtomicFileStream stream(Utf8Path(name));
    // A failed ASSERT returns from Save alone, before the commit; the calling test goes on.
    ASSERT_EQ(stream.Write(bytes.data(), bytes.size()), bytes.size());
    if (commit) stream.Commit();
  }

  std::wstring folder_;
};

TEST_F(AtomicFileWin32, CommitReplacesAnExistingFileUnderANonAsciiName) {
  const std::wstring name = L"capture-\u00FC\u30C6.bmp";
  Save(name, "first", true);
  // The length is given because the text holds a null byte: 6 + 2 + 1 + 6 = 15. Without it the
  // string would end after "\r\n".
  Save(name, std::string("second\r\n\0binary", 15), true);
  EXPECT_EQ(Read(name), std::string("second\r\n\0binary", 15));
  // A single entry also shows that neither save left a temporary file.
  EXPECT_EQ(Entries(), std::vector<std::wstring>{name});
}

TEST_F(AtomicFileWin32, WithoutCommitTheOldFileStaysAndNoTemporaryFileIsLeft) {
  Save(L"kept.gif", "old bytes", true);
  Save(L"kept.gif", "new bytes that never land", false);
  EXPECT_EQ(Read(L"kept.gif"), "old bytes");
  EXPECT_EQ(Entries(), std::vector<std::wstring>{L"kept.gif"});
}

TEST_F(AtomicFileWin32, AMissingFolderIsRefusedWithTheFileName) {
  const std::string name = Utf8Path(L"no such folder\\x.jpg");
  try {
    // The constructor itself must throw, before anything is written.
    AtomicFileStream stream(name);
    FAIL() << "created " << name;
  } catch (const EFCreateError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot create file " + name);
  }
}

}  // namespace
}  // namespace snaplark
