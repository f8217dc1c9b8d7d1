#pragma once
#include <string>

namespace snaplark {

// Snaplark's private files (the window module, the X11 backend, the accessibility helper, the
// core library) live in lib/snaplark/ beside the bin/ folder of the running
// executable, in an installed tree and in the build tree alike. Found from
// /proc/self/exe only: never through $PATH, the current folder or a path
// fixed at build time.

// The folder lib/snaplark/ for the given executable path (absolute); empty
// when the path is empty or relative.
std::string PrivateFolderOf(const std::string& executable);

// The running executable's absolute path; empty when it cannot be had.
std::string RunningExecutable();

// `name` inside the running executable's private folder; empty when the
// executable's path cannot be had.
std::string PrivateProgramFile(const std::string& name);

}  // namespace snaplark
