// The settings file on arbitrary contents: reading never fails or hangs, and
// after writing the save folder the file gives it back, whatever else it holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/IniFile.h"

using namespace snaplark;

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    // In memory where there is a tmpfs: every write syncs the file and its folder.
    char inMemory[] = "/dev/shm/snaplark-fuzz-ini-XXXXXX";
    char onDisk[] = "/tmp/snaplark-fuzz-ini-XXXXXX";
    char* folder = ::mkdtemp(inMemory);
    if (folder == nullptr) folder = ::mkdtemp(onDisk);
    if (folder == nullptr) std::abort();
    static std::string made = folder;
    std::atexit([] {
      ::unlink((made + "/snaplark.INI").c_str());
      ::rmdir(made.c_str());
    });
    return made + "/snaplark.INI";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = FilePath();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  const TIniFile file(path);
  const std::string before = file.ReadString("Save", "Location", "(default)");
  if (before.size() > TIniFile::kMaxValueLength) std::abort();
  file.WriteString("Save", "Location", "/fuzz/folder");
  if (file.ReadString("Save", "Location", "") != "/fuzz/folder") std::abort();
  return 0;
}
