/*
 * Opens input files for reading through POSIX and stdio calls.
 */
#include <fcntl.h>

#include "cli/OpenFile.h"

namespace snaplark {

int OpenForReading(const std::string& fileName) {
  return ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
}

std::FILE* OpenStreamForReading(const std::string& fileName) {
  // The "e" asks for close-on-exec, like O_CLOEXEC above.
  return std::fopen(fileName.c_str(), "rbe");
}

}  // namespace snaplark
