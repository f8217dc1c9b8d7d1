#pragma once
#include <ctime>
#include <functional>
#include <string>

namespace snaplark {

// The file a capture writes when no output is named:
// Snaplark_YYYY-MM-DD_HH-MM-SS<extension> for the given local time, or, when
// `taken` says that name is in use, the same with _2, _3 … before the
// extension, the first one free.
std::string DefaultOutputName(const std::tm& localTime, const std::string& extension,
                              const std::function<bool(const std::string&)>& taken);

}  // namespace snaplark
