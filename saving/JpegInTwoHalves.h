#pragma once
#include <cstdint>
#include <optional>

#include "imaging/Stream.h"
#include "saving/JpegWriter.h"

namespace snaplark {

// Compresses the picture's top rows on this thread, into the stream as they
// are made, and the rest on another into memory, then joins the two into the
// file one compression would make. (When they do not join, which is not
// expected, the picture is compressed again in one piece for the rest of
// that file.) Returns nullopt, having read and written nothing, for a picture
// too small to gain or a source that can only be read in order.
std::optional<JpegCompression> CompressJpegInTwoHalves(std::int32_t width, std::int32_t height,
                                                       JpegRowSource& source, TStream& stream);

}  // namespace snaplark
