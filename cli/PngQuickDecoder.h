#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/InputFile.h"
#include "imaging/RowProgress.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// Decodes the PNG that screenshots are usually saved as (8-bit RGB, not
// interlaced, no transparency) in one piece: the IDAT chunks gathered, the
// zlib stream inflated by libdeflate into the tail of the picture's own
// buffer, each row unfiltered straight into B, G, R, 0 pixels in place. The
// pixels are those libpng gives. Returns false for any other kind of file and
// for anything unusual or damaged (a bad CRC, missing or extra image data, an
// unknown critical chunk): libpng then reads the file as before. The picture
// may have been resized when it returns false.
bool DecodeRgbPngQuickly(const std::string& fileName, TBitmap& picture);
// The same for a whole file's bytes.
bool DecodeRgbPngQuickly(const std::uint8_t* data, std::size_t size, TBitmap& picture);
// The same for bytes the caller lets it overwrite: the image data is gathered
// in place, without a second copy of the file.
enum class InPlacePngResult {
  kDecoded,
  kNotTaken,  // the bytes are as they were
  kFailed,    // a file of the kind taken, refused part-way: the bytes may have changed
};
InPlacePngResult DecodeRgbPngQuicklyInPlace(std::uint8_t* data, std::size_t size, TBitmap& picture);
// The same for a regular file, read straight into the picture's own buffer
// ahead of where its image data will be inflated: no block for the file's
// bytes, so a large picture takes that much less fresh memory. kNotTaken
// (nothing read but the header) for any other kind of file and for one whose
// bytes do not fit there (poorly compressed); kFailed for a file of the kind
// taken that is damaged, or that changed while it was read.
// `progress`, when given, hears of the picture once it has its size and of
// its rows as they become final.
InPlacePngResult DecodeRgbPngFileInPicture(const InputFile& input, TBitmap& picture,
                                           RowProgress* progress = nullptr);

// Whether this build has the quick decoder (libdeflate was found).
bool HaveQuickPngDecoder();

// The code that undoes the rows' filters: the best this processor runs
// (kBest, what the functions above use), or one named, for the tests and
// benchmarks to check and time each against the others.
enum class PngRowCode { kBest, kPortable, kSse41, kAvx2 };
// Whether this build and processor can run `code`.
bool CanRunPngRowCode(PngRowCode code);
// DecodeRgbPngQuickly with the rows undone by `code`; false as well when
// CanRunPngRowCode(code) is false.
bool DecodeRgbPngQuickly(const std::uint8_t* data, std::size_t size, TBitmap& picture, PngRowCode code);

}  // namespace snaplark
