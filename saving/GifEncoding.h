#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "imaging/Stream.h"
#include "imaging/TBitmap.h"

namespace snaplark {

class ColourMarking;
class TGIFImage;

// Whether the caller still needs the picture once it is saved. A save from
// the command line does not: the rows already encoded then give their memory
// back while the rest is still being reduced, which keeps a large picture's
// peak memory near the picture's own size.
enum class PictureAfterSave { Kept, NotNeeded };

// A GIF file encoded in memory, ready to be written.
class EncodedGif {
 public:
  explicit EncodedGif(std::unique_ptr<TGIFImage> image);
  EncodedGif(EncodedGif&&) noexcept;
  EncodedGif& operator=(EncodedGif&&) noexcept;
  ~EncodedGif();

  // Writes the file's bytes: header, colour map, image data, trailer.
  void SaveToStream(TStream& stream);
  TMemoryStream Bytes();

 private:
  std::unique_ptr<TGIFImage> image_;
};

// Reduces the picture in place to at most 256 colours (with NotNeeded its
// pixels are unspecified afterwards) and encodes it. A picture the GIF import
// refuses (too large, too many colours) fails here, before any file is touched.
// A marking of the picture's colours made while it was read saves the
// colour count its first pass.
EncodedGif EncodeGifImage(TBitmap& graphic, PictureAfterSave afterwards = PictureAfterSave::Kept,
                          ColourMarking* marking = nullptr);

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
                                  std::optional<std::int32_t> speculatedCodeSize = {},
                                  PictureAfterSave afterwards = PictureAfterSave::Kept);

}  // namespace snaplark
