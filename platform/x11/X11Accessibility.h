#pragma once
#include <memory>

#include "platform/Platform.h"
#include "platform/x11/X11Windows.h"
#include "platform/x11/XcbConnection.h"

namespace snaplark {
class AtspiObjectLocator;
}

namespace snaplark::x11 {

// The accessible object at a point: the window under the point names its
// program (_NET_WM_PID), whose accessibility tree the AT-SPI locator searches.
class X11Accessibility : public IAccessibility {
 public:
  X11Accessibility(const XcbConnection& x, X11Windows& windows);
  ~X11Accessibility() override;

  std::optional<TRect> ObjectRectAt(TPoint point) override;

  // The process id a window (or the nearest ancestor carrying one) declares.
  std::optional<std::uint32_t> ProcessOfWindowAt(TPoint point);

 private:
  const XcbConnection& x_;
  X11Windows& windows_;
  std::unique_ptr<AtspiObjectLocator> locator_;  // started on first use
};

}  // namespace snaplark::x11
