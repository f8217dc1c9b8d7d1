#pragma once
#include <QImage>

#include "imaging/TBitmap.h"

namespace snaplark {

// The picture as an opaque Qt image (Format_RGB32), pixel for pixel; a null
// image for an empty picture.
QImage ImageOfBitmap(const TBitmap& picture);

}  // namespace snaplark
