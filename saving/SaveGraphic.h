#pragma once
#include <cstdint>
#include <string>

#include "imaging/Stream.h"
#include "imaging/TBitmap.h"
#include "saving/GifEncoding.h"
#include "saving/SaveFormats.h"

namespace snaplark {

class ColourMarking;

// Writes the picture to fileName in the given format: 0 a Windows bitmap,
// 1 a JPEG file (quality 90), 2 a GIF file, 3 a PNG file. Any other code
// writes nothing.
// A GIF save first reduces the picture itself to at most 256 colours, so the
// caller's picture (the preview) shows and keeps the reduced version.
//
// The file appears complete or not at all: an existing file of that name is
// replaced only once the new one is fully written. Errors are raised:
// EFCreateError ("Cannot create file <fileName>"), EWriteError ("Stream write
// error"), and the encoders' own.
// With PictureAfterSave::NotNeeded the picture's pixels are unspecified
// afterwards (a GIF save then needs less memory).
// A GIF save takes a marking of the picture's colours made while it was read.
void SaveGraphic(TBitmap& graphic, const std::string& fileName, std::uint8_t saveFormat,
                 PictureAfterSave afterwards = PictureAfterSave::Kept, ColourMarking* marking = nullptr);

// The same, writing the file's bytes to a stream (standard output, memory).
void SaveGraphicToStream(TBitmap& graphic, TStream& stream, std::uint8_t saveFormat,
                         PictureAfterSave afterwards = PictureAfterSave::Kept, ColourMarking* marking = nullptr);

}  // namespace snaplark
