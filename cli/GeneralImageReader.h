#pragma once
#include <cstddef>

#include "imaging/TBitmap.h"

// The reader of every other format: Qt's on Linux, linked into snaplark-cli
// and into the window module (the Qt-free `snaplark` finds it in the module);
// the Windows Imaging Component on Windows.
// Reads the file into picture as RGB32 pixels (B, G, R, 0xFF), pfDevice, and
// returns 1; or returns 0 with the reader's reason in `reason` (NUL-terminated).
extern "C" int snaplark_read_image_qt(const char* fileName, snaplark::TBitmap* picture,
                                      char* reason, std::size_t reasonSize);

namespace snaplark {

using GeneralImageReader = int (*)(const char* fileName, TBitmap* picture, char* reason,
                                   std::size_t reasonSize);

// This system's general reader; raises Exception when it cannot be had.
GeneralImageReader FindGeneralImageReader();

}  // namespace snaplark
