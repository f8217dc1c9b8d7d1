#pragma once
// The rules behind the Save Settings page and the Save button's dialog, kept
// free of Qt so they can be checked on their own.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace snaplark {

// The format box's items in their order, "JPG " with its trailing blank as
// the stored layout has it; PNG comes after the three original formats, which
// keep their places. The item selected at start is "JPG ".
inline constexpr std::array<const char*, 4> kFileFormatItems{"BMP", "GIF", "JPG ", "PNG"};
inline constexpr int kInitialFileFormatIndex = 2;

// The format box's item text with trailing blanks removed ("JPG " -> "JPG").
std::string TrimTrailingBlanks(const std::string& text);

// The format code an item of the format box stands for: "BMP" 0, "JPG" 1,
// "GIF" 2, "PNG" 3 (trailing blanks removed, exact comparison); nothing for
// any other.
std::optional<std::uint8_t> SaveFormatForItem(const std::string& itemText);

// "." + the item text lower-cased with trailing blanks removed ("JPG " -> ".jpg").
std::string ExtensionForItem(const std::string& itemText);

// The save dialog's filter for a format code, "description|pattern"; empty
// for an unknown code.
std::string SaveDialogFilter(std::uint8_t saveFormat);

// The name to save under for a name chosen in the dialog: unchanged when the
// text from its last "." on starts with the extension (exact, with case,
// comparing as many characters as the extension has); otherwise the
// extension appended. The last "." may lie in a folder name.
std::string WithSaveExtension(const std::string& name, const std::string& extension);

// The folder of a saved file's path: the text before its last "/", or "/"
// when that "/" is the first character or follows another "/"; empty when
// the name has no "/". On Windows the same by the last backslash or colon,
// a backslash kept after a colon or another backslash.
std::string FolderOfPath(const std::string& path);

}  // namespace snaplark
