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
    char folder[] = "/tmp/snaplark-fuzz-ini-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    return std::string(folder) + "/snaplark.INI";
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
