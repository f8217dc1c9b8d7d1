#pragma once
#include <cstdint>
#include <optional>

#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// Reduces the picture in place to at most 256 colours and encodes it as a GIF
// file in memory. A picture the GIF import refuses (too large, too many
// colours) fails here, before any file is touched.
//
// A large picture is imported and LZW-encoded on a second thread while its
// rows are still being dithered; the bytes are the same as those of the
// sequential path.
TMemoryStream EncodeGif(TBitmap& graphic);

// The two ways, for tests and benchmarks. The overlapped one needs a picture
// the GIF import takes in size; speculatedCodeSize replaces its guess of the
// LZW minimum code size (a wrong guess costs a second encoding afterwards).
TMemoryStream EncodeGifSequentially(TBitmap& graphic);
TMemoryStream EncodeGifOverlapped(TBitmap& graphic,
                                  std::optional<std::int32_t> speculatedCodeSize = {});

}  // namespace snaplark
