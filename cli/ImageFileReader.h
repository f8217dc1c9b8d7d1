#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/InputFile.h"
#include "imaging/RowProgress.h"
#include "imaging/TBitmap.h"

namespace snaplark {

// Reads a whole picture file's bytes of a format our own readers do not
// cover; raises Exception ("Cannot read image <name>: <reason>").
using OtherFormatReader = void (*)(const std::string& name, const std::uint8_t* data, std::size_t size,
                                   TBitmap& picture);

// Reads any picture Qt can read (and binary PPM and plain PNG by our own
// faster readers) as a fresh capture would hold it: pfDevice, pixels B, G, R
// with a top byte of 0; alpha is dropped. The input is read once, whatever
// it is (a file, a FIFO, standard input as "-"). Every format gets the same
// size limit from its header before any pixel memory is taken, and a BMP or
// JPEG that ends early is refused. Other formats go to `otherFormats`, by
// default Qt's reader in the window module. Raises Exception ("Cannot read
// image <name>: <reason>").
void ReadImageFile(const std::string& fileName, TBitmap& picture, OtherFormatReader otherFormats = nullptr);
// `progress`, when given, hears how far the rows are final as the usual RGB
// PNG is decoded (and that they are abandoned when another reader takes over).
void ReadImageInput(InputFile& input, TBitmap& picture, OtherFormatReader otherFormats = nullptr,
                    RowProgress* progress = nullptr);

// The same for a whole file's bytes already in memory; `name` is for messages.
void ReadImageBytes(const std::string& name, const std::uint8_t* data, std::size_t size, TBitmap& picture,
                    OtherFormatReader otherFormats = nullptr);

}  // namespace snaplark
