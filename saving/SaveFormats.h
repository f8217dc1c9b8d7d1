#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace snaplark {

// The save formats, by their code (FSaveFormat and the settings): one row
// each, read by the format box, the save dialog, automatic names and the
// command line.
struct SaveFormatInfo {
  std::uint8_t code;
  const char* itemText;      // the format box's item, trailing blanks removed
  const char* extension;     // of automatic names
  const char* dialogFilter;  // the save dialog's "description|pattern"
  const char* names[2];      // names on the command line (-f, extension), lower case
};

inline constexpr std::uint8_t kSaveFormatBmp = 0;
inline constexpr std::uint8_t kSaveFormatJpeg = 1;
inline constexpr std::uint8_t kSaveFormatGif = 2;
inline constexpr std::uint8_t kSaveFormatPng = 3;

inline constexpr SaveFormatInfo kSaveFormats[] = {
    {kSaveFormatBmp, "BMP", ".bmp", "Windows Bitmap (*.bmp)|*.bmp", {"bmp", nullptr}},
    {kSaveFormatJpeg, "JPG", ".jpg", "JPEG (*.jpg)|*.jpg", {"jpg", "jpeg"}},
    {kSaveFormatGif, "GIF", ".gif", "Compuserve GIF (*.gif)|*.gif", {"gif", nullptr}},
    {kSaveFormatPng, "PNG", ".png", "PNG Image (*.png)|*.png", {"png", nullptr}},
};

// The row of a code; nullptr for a code no format has.
const SaveFormatInfo* FindSaveFormat(std::uint8_t code);

// The format a command-line name stands for (any case: "JPEG", "gif").
std::optional<std::uint8_t> SaveFormatFromName(const std::string& name);

}  // namespace snaplark
