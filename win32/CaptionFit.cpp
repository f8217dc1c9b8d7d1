/*
 * Works out how far a form's layout must be enlarged so that its captions are not cut off.
 * CaptionGrowthNeeded walks the layout entries, finds the live control for each, measures the
 * caption with that control's font and keeps the largest factor found. Captions on one line are
 * judged by width, wrapped labels by trying growing boxes. The result starts at 1, so it never
 * asks for a smaller layout.
 */
#include "win32/CaptionFit.h"

#include <algorithm>
#include <string>

#include "imaging/win32/WideText.h"

namespace snaplark::win32 {

namespace {

// Measures text in a control's own font.
class CaptionMeasure {
 public:
  explicit CaptionMeasure(HWND control) : control_(control), dc_(::GetDC(control)) {
    // The font selected before is kept, because the destructor has to put it back before it
    // releases the device context.
    old_ = ::SelectObject(dc_, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
  }
  ~CaptionMeasure() {
    ::SelectObject(dc_, old_);
    ::ReleaseDC(control_, dc_);
  }
  CaptionMeasure(const CaptionMeasure&) = delete;
  CaptionMeasure& operator=(const CaptionMeasure&) = delete;

  int Width(const std::wstring& text) const {
    SIZE size{};
    ::GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  // The height of the text broken into lines at `width`.
  int WrappedHeight(const std::wstring& text, int width) const {
    RECT box{0, 0, width, 0};
    ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &box,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    return box.bottom;
  }

 private:
  HWND control_;
  HDC dc_;
  HGDIOBJ old_;
};

// A caption that needs 120 pixels where 100 are there gives 1.2. Without any room there is nothing
// to divide by, so a fixed 2.0 is returned.
double Ratio(int needed, int room) {
  if (needed <= room) return 1.0;
  return room > 0 ? static_cast<double>(needed) / room : 2.0;
}

// A wrapped caption gains room in both directions as the layout grows: the
// smallest growth, in steps of 1%, at which its lines fit its height.
double WrappedGrowth(const CaptionMeasure& measure, const std::wstring& text, int width, int height) {
  constexpr double kStep = 0.01;
  constexpr double kMostGrowth = 4.0;
  double growth = 1.0;
  // Both sides grow with each step, so a wider box needs fewer lines while more height becomes
  // available. The limit ends the search even when the text still does not fit.
  while (growth < kMostGrowth &&
         measure.WrappedHeight(text, static_cast<int>(width * growth)) > static_cast<int>(height * growth)) {
    growth += kStep;
  }
  return growth;
}

// The room a caption takes inside its control beyond the text itself.
int CaptionMargin(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button:
      return 2 * (::GetSystemMetrics(SM_CXEDGE) + 3);
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
      return ::GetSystemMetrics(SM_CXMENUCHECK) + 2 * ::GetSystemMetrics(SM_CXEDGE) + 2;
    case ControlKind::GroupBox:
      return 2 * 8;
    // Labels have no frame or mark, so their text may use the full width.
    default:
      return 0;
  }
}

bool HasCaptionToFit(const ControlLayout& layout) {
  if (layout.text == nullptr || *layout.text == '\0') return false;
  switch (layout.kind) {
    case ControlKind::Label:
    case ControlKind::LabelRight:
    case ControlKind::LabelWrap:
    case ControlKind::Button:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
      return true;
    default:
      return false;
  }
}

}  // namespace

int CaptionWidth(HWND control, const std::wstring& text) { return CaptionMeasure(control).Width(text); }

double CaptionGrowthNeeded(std::span<const ControlLayout> controls, const std::function<HWND(int)>& controlOf,
                           const FormScale& scale) {
  double growth = 1.0;
  for (const ControlLayout& layout : controls) {
    HWND control = controlOf(layout.id);
    // Entries without a live control are skipped before measuring, since CaptionMeasure needs a
    // window to take its font from.
    if (control == nullptr || !HasCaptionToFit(layout)) continue;
    const CaptionMeasure measure(control);
    const std::wstring text = WideFromUtf8(layout.text);
    RECT box{};
    ::GetWindowRect(control, &box);
    // The size comes from the live window and not from the layout entry, so it is in actual
    // pixels, like the measured text.
    const int width = box.right - box.left;
    if (layout.kind == ControlKind::LabelWrap) {
      growth = std::max(growth, WrappedGrowth(measure, text, width, box.bottom - box.top));
    } else if (layout.width > 0) {
      // A label without a stored width sizes itself to its text.
      growth = std::max(growth, Ratio(measure.Width(text) + CaptionMargin(layout.kind), width));
    }
    if (layout.rightStripWidth > 0)
      growth = std::max(growth, Ratio(scale(layout.x) + width, scale(layout.rightStripWidth)));
  }
  return growth;
}

}  // namespace snaplark::win32
