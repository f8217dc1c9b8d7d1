#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace snaplark {

struct PictureDimensions {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// The picture size a PNG, BMP, GIF or JPEG header states, read from the
// bytes alone, so a reader's limit can be applied before it allocates
// anything; nullopt for other formats or a header too short to tell.
std::optional<PictureDimensions> DimensionsFromHeader(const std::uint8_t* data, std::size_t size);

// Whether a BMP or JPEG ends before its picture data does: a BMP without
// compression shorter than its rows, a JPEG without its end-of-image marker.
// Decoders fill what is missing with black or grey and call it a success.
// Other formats (and compressed BMPs) give false: their readers notice the
// end themselves.
bool EndsEarly(const std::uint8_t* data, std::size_t size);

}  // namespace snaplark
