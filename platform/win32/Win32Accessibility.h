#pragma once
#include "platform/Platform.h"

namespace snaplark::win32 {

// AccessibleObjectFromPoint and accLocation, asked on a worker thread: a
// provider that hangs costs at most the deadline, then "no object".
class Win32Accessibility : public IAccessibility {
 public:
  static constexpr int kDeadlineMilliseconds = 300;
  std::optional<TRect> ObjectRectAt(TPoint point) override;
};

}  // namespace snaplark::win32
