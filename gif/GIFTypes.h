#pragma once
#include <cstdint>

namespace snaplark {

// How a true-colour picture is reduced when it is imported. Only rmNone (every
// distinct colour becomes one table entry) is available in this encoder.
enum class TColorReduction : std::uint8_t {
  rmNone = 0,
  rmWindows20 = 1,
  rmWindows256 = 2,
  rmWindowsGray = 3,
  rmMonochrome = 4,
  rmGrayScale = 5,
  rmNetscape = 6,
  rmQuantize = 7,
  rmQuantizeWindows = 8,
  rmPalette = 9,
};

// Dithering used by the reduction modes other than rmNone; those modes are
// not available here, so only the default is named.
enum class TDitherMode : std::uint8_t {
  dmNearest = 0,
};

// The image-data encoder: LZW (the only one written here) or run-length.
enum class TGIFCompression : std::uint8_t {
  gcLZW = 0,
  gcRLE = 1,
};

// The version a GIF stream needs.
enum class TGIFVersion : std::uint8_t {
  gvUnknown = 0,
  gv87a = 1,
  gv89a = 2,
};

// The three version characters after "GIF"; gvUnknown has none.
inline constexpr const char* GIFVersions[] = {nullptr, "87a", "89a"};

// Defaults a new TGIFImage takes.
inline constexpr TColorReduction GIFImageDefaultColorReduction = TColorReduction::rmNetscape;
inline constexpr std::int32_t GIFImageDefaultColorReductionBits = 8;
inline constexpr TDitherMode GIFImageDefaultDitherMode = TDitherMode::dmNearest;
inline constexpr TGIFCompression GIFImageDefaultCompression = TGIFCompression::gcLZW;

// The fixed records are held exactly as they lie in the file, so that each is
// written with one stream call. Multi-byte fields are little-endian in the file;
// this encoder runs on little-endian machines only (checked below).
#pragma pack(push, 1)

// Logical screen descriptor (7 bytes).
struct TScreenDescriptor {
  std::uint16_t LogicalWidth = 0;
  std::uint16_t LogicalHeight = 0;
  std::uint8_t ScreenFlags = 0;
  std::uint8_t BackgroundIndex = 0;
  std::uint8_t AspectByte = 0;
};

// Image descriptor (10 bytes), starting with the image separator 0x2C.
struct TImageDescriptor {
  std::uint8_t Introducer = 0x2C;
  std::uint16_t FrameLeft = 0;
  std::uint16_t FrameTop = 0;
  std::uint16_t FrameWidth = 0;
  std::uint16_t FrameHeight = 0;
  std::uint8_t FrameFlags = 0;
};

// One colour table entry: red, green, blue, as in the file.
struct TGIFColor {
  std::uint8_t Red = 0;
  std::uint8_t Green = 0;
  std::uint8_t Blue = 0;
};

#pragma pack(pop)

static_assert(sizeof(TScreenDescriptor) == 7, "screen descriptor must be 7 bytes");
static_assert(sizeof(TImageDescriptor) == 10, "image descriptor must be 10 bytes");
static_assert(sizeof(TGIFColor) == 3, "colour table entry must be 3 bytes");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the packed GIF records are written straight from memory");

// The largest width or height a GIF stream can hold.
inline constexpr std::int32_t GIFMaxDimension = 65535;

}  // namespace snaplark
