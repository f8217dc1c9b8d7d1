#pragma once
#include "imaging/TRect.h"

namespace snaplark {

// Where the main window goes: at `wanted` (its outer rectangle) when that
// lies wholly inside `available` (the primary monitor's area without panels);
// otherwise moved, not resized, the least distance that brings it inside,
// and for a window larger than the area its top-left corner at the area's,
// so its title bar can always be reached.
TRect KeepOnScreen(TRect wanted, const TRect& available);

}  // namespace snaplark
