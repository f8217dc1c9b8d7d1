#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace snaplark {

// One limit for every picture reader, checked from the picture's header
// before anything is allocated for it: at most 2 GiB of 32-bit pixels
// (536,870,912 pixels, an 8K screen is 33 million) and 1,048,576 a side.
inline constexpr std::uint64_t kLargestPictureBytes = std::uint64_t{2048} << 20;
inline constexpr std::uint64_t kLargestPicturePixels = kLargestPictureBytes / 4;
inline constexpr std::uint64_t kLargestPictureSide = std::uint64_t{1} << 20;

// The most a pipe, a FIFO or a device may deliver as one picture file: the
// largest picture uncompressed, with room for headers and metadata.
inline constexpr std::uint64_t kLargestInputBytes = kLargestPictureBytes + (std::uint64_t{64} << 20);

// Why a picture of width x height pixels is not read, or nullopt when it may be.
inline std::optional<std::string> PictureSizeProblem(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return "unsupported picture size";
  if (width > kLargestPictureSide || height > kLargestPictureSide ||
      width * height > kLargestPicturePixels) {
    return "the picture is too large (" + std::to_string(width) + "x" + std::to_string(height) +
           " pixels; at most " + std::to_string(kLargestPictureSide) + " a side and " +
           std::to_string(kLargestPicturePixels) + " in all)";
  }
  return std::nullopt;
}

}  // namespace snaplark
