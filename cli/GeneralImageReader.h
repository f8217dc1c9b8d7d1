#pragma once
#include <cstddef>

#include "imaging/TBitmap.h"

// The reader of every other format, through Qt. It is linked into snaplark-cli
// and into the window module; the Qt-free `snaplark` finds it in the module.
// Reads a whole picture file's bytes into picture as RGB32 pixels (B, G, R,
// 0xFF), pfDevice, and returns 1; or returns 0 with the reason in `reason`
// (NUL-terminated): Qt's, or the size limit's when the header states a
// picture over it (checked before anything is allocated for it).
extern "C" int snaplark_read_image_bytes_qt(const unsigned char* data, std::size_t size,
                                            snaplark::TBitmap* picture, char* reason,
                                            std::size_t reasonSize);
