#pragma once
#include <cstddef>
#include <string>

#include "imaging/Exceptions.h"

namespace snaplark {

// A settings file that cannot be written: "Unable to write to <path>".
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

// An initialisation file of [Section] headers and Key=Value lines. Section and
// key names match without regard to case; values are read without the blanks
// around them. Constructing creates no file and nothing is kept open.
class TIniFile {
 public:
  explicit TIniFile(std::string path) : path_(std::move(path)) {}

  const std::string& FileName() const { return path_; }

  // The stored value (at most 2047 bytes, never cut inside a UTF-8
  // character), or `defaultValue` when the file, the section or the key is
  // missing, or the file is unreadable (see kMaxFileBytes).
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& defaultValue) const;

  // Stores the value, creating the file (and its folder), the section and the
  // key as needed and keeping every other line. The file is replaced
  // atomically and durably; an unreadable one is never replaced. On failure it is left as it was and EIniFileException
  // "Unable to write to <path>" is raised. Texts with line breaks are refused
  // the same way, since they would break the file's layout.
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) const;

  static constexpr std::size_t kMaxValueLength = 2047;
  // A file that is not a regular file, or larger than this, is unreadable:
  // reading gives the defaults and writing refuses rather than lose its contents.
  static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

 private:
  std::string path_;
};

}  // namespace snaplark
