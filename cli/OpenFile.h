#pragma once
#include <cstdio>
#include <string>

namespace snaplark {

// Opening input files by their UTF-8 names: the one part of reading that
// differs between systems (Windows takes wide names). Both open in binary
// mode, not inherited by child processes.

// A read-only descriptor, or -1 with errno set.
int OpenForReading(const std::string& fileName);

// A read-only stdio stream, or null with errno set.
std::FILE* OpenStreamForReading(const std::string& fileName);

}  // namespace snaplark
