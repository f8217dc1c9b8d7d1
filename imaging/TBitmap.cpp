/*
 * Copies pixels between the two bitmap classes, whose Assign bodies need both complete types.
 */
#include "imaging/TBitmap.h"

#include "imaging/TBitmap32.h"

namespace snaplark {

void TBitmap::Assign(const TBitmap32& source) {
  pixels_ = source.Pixels();
  format_ = TPixelFormat::pf32bit;
}

void TBitmap32::Assign(const TBitmap& source) { pixels_ = source.Pixels(); }

}  // namespace snaplark
