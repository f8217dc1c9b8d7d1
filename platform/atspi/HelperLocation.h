#pragma once
#include <optional>
#include <string>

namespace snaplark::atspi {

inline constexpr const char* kQueryHelperName = "snaplark-atspi-query";
inline constexpr const char* kQueryHelperVariable = "SNAPLARK_ATSPI_HELPER";

// Where the accessibility query helper is found, in this order:
//  1. $SNAPLARK_ATSPI_HELPER when it is set and not empty: it must be an
//     absolute path to an executable file; a relative path is refused, so the
//     current directory never decides what runs. When it is set, nothing else
//     is tried: a wrong setting shows as "no objects", not as another program.
//  2. snaplark-atspi-query in the running executable's private folder,
//     lib/snaplark/ beside its bin/ (/proc/self/exe), where the build tree
//     and an installation both put it.
// $PATH and the current directory are never searched. nullopt when none of
// these is an executable file.
std::optional<std::string> FindQueryHelper();

// The same rules over given inputs: the variable's value (nullptr when unset)
// and the running executable's path.
std::optional<std::string> FindQueryHelper(const char* variable, const std::string& executable);

}  // namespace snaplark::atspi
