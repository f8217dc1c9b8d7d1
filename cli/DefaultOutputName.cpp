/*
 * Builds a time-stamped file name and asks the caller's predicate about each candidate until one
 * is free.
 */
#include "cli/DefaultOutputName.h"

#include <cstdio>

namespace snaplark {

std::string DefaultOutputName(const std::tm& localTime, const std::string& extension,
                              const std::function<bool(const std::string&)>& taken) {
  char stamp[64];
  // std::tm counts years from 1900 and months from 0, so 124 and 0 print as 2024-01.
  std::snprintf(stamp, sizeof stamp, "Snaplark_%04d-%02d-%02d_%02d-%02d-%02d", localTime.tm_year + 1900,
                localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                localTime.tm_sec);
  std::string name = stamp + extension;
  for (int counter = 2; taken(name); ++counter) name = stamp + ("_" + std::to_string(counter)) + extension;
  return name;
}

}  // namespace snaplark
