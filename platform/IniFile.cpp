/*
 * Reads and writes single values of a settings file, parsing it afresh on each call and keeping
 * nothing between calls. ReadLines loads the text through ReadSettingsText and splits it;
 * SectionOf and KeyOf then classify each line, and SameName compares names without regard to case.
 * WriteString edits the list of lines in memory and hands the joined text to ReplaceFile, so
 * comments and lines that are neither header nor entry go back in place.
 */
#include "platform/IniFile.h"

#include "imaging/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

namespace snaplark {

namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Compares byte by byte; the casts matter, as tolower is undefined for a negative char.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

// "[Name]" gives Name; other lines give nullopt.
std::optional<std::string> SectionOf(const std::string& line) {
  const std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
  // "[ View ]" gives "View" and "[]" an empty name.
  return Trim(t.substr(1, t.size() - 2));
}

// "Key=Value" gives Key; comments and other lines give nullopt.
std::optional<std::string> KeyOf(const std::string& line) {
  const std::string t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return std::nullopt;
  // The first '=' ends the key, so "a=b=c" has key a and value b=c.
  const auto eq = line.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return Trim(line.substr(0, eq));
}

// The whole file, read only when it is a regular file of at most
// TIniFile::kMaxFileBytes: a FIFO would block, a device could be endless, and
// a huge file is no settings file. nullopt means unreadable.
std::optional<std::string> ReadSettingsText(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> text;
  // Checked on the open descriptor, so the file examined is the file read.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::uint64_t>(info.st_size) <= TIniFile::kMaxFileBytes) {
    text.emplace();
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 || text->size() + static_cast<std::size_t>(n) > TIniFile::kMaxFileBytes) {
        text.reset();  // a read error, or a file that grew past the limit
        break;
      }
      if (n == 0) break;
      text->append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return text;
}

// Appends the lines without their endings: "a\r\nb" gives a and b, an empty file gives none and
// still true. False means unreadable or missing.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  const std::optional<std::string> text = ReadSettingsText(path);
  if (!text) return false;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

std::string CutValue(const std::string& value) {
  if (value.size() <= TIniFile::kMaxValueLength) return value;
  // Steps back while the first byte cut off is a UTF-8 continuation byte: a three-byte character
  // starting at 2046 makes the cut 2046, not 2047.
  std::size_t end = TIniFile::kMaxValueLength;
  while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0u) == 0x80u) --end;
  return value.substr(0, end);
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Replaces the file atomically and durably; only a regular file (or a new one).
bool ReplaceFile(const std::string& target, const std::string& text) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(target);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!fs::exists(folder, ec)) fs::create_directories(folder, ec);
  try {
    AtomicFile file(target, SpecialTarget::kRefuse);
    if (file.Write(text.data(), text.size()) != text.size()) return false;
    file.Commit();
  } catch (const Exception&) {
    return false;
  }
  return true;
}

}  // namespace

// The first matching key wins, also across repeated sections of one name. A key with nothing after
// '=' gives an empty text, not the default.
std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const {
  std::vector<std::string> lines;
  if (!ReadLines(path_, lines)) return defaultValue;
  bool inSection = false;
  for (const auto& line : lines) {
    if (const auto name = SectionOf(line)) {
      inSection = SameName(*name, section);
      continue;
    }
    if (!inSection) continue;
    if (const auto name = KeyOf(line); name && SameName(*name, key)) {
      return CutValue(Trim(line.substr(line.find('=') + 1)));
    }
  }
  return defaultValue;
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) const {
  const EIniFileException failure("Unable to write to " + path_);
  // A key holding '=' could not be found again, as KeyOf stops at the first one.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
      key.find('=') != std::string::npos || Trim(key).empty()) {
    throw failure;
  }
  std::vector<std::string> lines;
  std::error_code ec;
  // A missing file starts as an empty list; one that exists but cannot be read stops here, so its
  // contents are not overwritten.
  if (!ReadLines(path_, lines) && std::filesystem::exists(path_, ec)) throw failure;

  const std::string entry = key + "=" + value;
  bool inSection = false, sectionFound = false, written = false;
  std::size_t sectionEnd = 0;  // just after the last line of the matching section
  for (std::size_t i = 0; i < lines.size() && !written; ++i) {
    if (const auto name = SectionOf(lines[i])) {
      // Only the first section of that name is edited; ReadString meets it first too, so the new
      // entry is the one read back.
      inSection = !sectionFound && SameName(*name, section);
      if (inSection) {
        sectionFound = true;
        sectionEnd = i + 1;
      }
      continue;
    }
    if (!inSection) continue;
    if (const auto name = KeyOf(lines[i]); name && SameName(*name, key)) {
      lines[i] = entry;
      written = true;
    } else if (!Trim(lines[i]).empty()) {
      // Blank lines do not move the insertion point: for "[A]", "x=1", "", "[B]" it stays 2, and
      // the new entry lands right after x=1.
      sectionEnd = i + 1;
    }
  }
  if (!written && sectionFound) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
  } else if (!written) {
    // Sets a new section off from earlier text with one blank line.
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  }
  std::ostringstream text;
  for (const auto& line : lines) text << line << '\n';
  if (!ReplaceFile(path_, text.str())) throw failure;
}

}  // namespace snaplark
