#pragma once
#include <string>

namespace snaplark::win32 {

// The folder part of a saved file's Windows path: the text up to its last
// backslash or colon, without that backslash unless it comes right after a
// colon or another backslash (C:\Shots\x.jpg -> C:\Shots, C:\x.jpg -> C:\);
// empty when there is neither.
std::string FolderOfWindowsPath(const std::string& path);

}  // namespace snaplark::win32
