#pragma once
#include <string>

namespace snaplark {

// Loads a module from the program's private folder (PrivateProgramFile) and
// returns the address of its entry. The module stays loaded for the life of
// the process. what names the module in messages ("window module", "X11
// backend"); failures raise Exception: "Cannot load the <what> <file>: not
// found in <folder>", "Cannot load the <what> <path>: <reason>", "The <what>
// <path> lacks <entry>".
void* LoadPrivateModuleEntry(const std::string& fileName, const std::string& what, const char* entry);

}  // namespace snaplark
