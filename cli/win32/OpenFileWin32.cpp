/*
 * Opens files by their UTF-8 names for reading in binary mode, as handles that child processes do
 * not inherit.
 */
#include <fcntl.h>
#include <io.h>

#include "cli/OpenFile.h"
#include "imaging/win32/WideText.h"

namespace snaplark {

int OpenForReading(const std::string& fileName) {
  return ::_wopen(win32::WideFromUtf8(fileName).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

std::FILE* OpenStreamForReading(const std::string& fileName) {
  return ::_wfopen(win32::WideFromUtf8(fileName).c_str(), L"rbN");
}

}  // namespace snaplark
