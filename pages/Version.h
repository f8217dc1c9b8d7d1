#pragma once

namespace snaplark {

// The version the About page and `snaplark --version` show.
inline constexpr const char* VersionText = "20030512a";
inline constexpr const char* kVersionPrefix = "Snaplark version ";

}  // namespace snaplark
