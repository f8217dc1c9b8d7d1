#pragma once
// How much the stored layout must grow for every caption to fit its control.
#include <windows.h>

#include <functional>
#include <span>
#include <string>

#include "win32/FormLayout.h"
#include "win32/FormScale.h"

namespace snaplark::win32 {

// 1 when every caption of `controls` fits, else the largest ratio of the room
// a caption needs to the room it has at `scale`: its control's width (a
// wrapped label: its height at the grown width), and for a control in a right
// strip, the strip's width. Each control's text is measured in its own font.
double CaptionGrowthNeeded(std::span<const ControlLayout> controls, const std::function<HWND(int)>& controlOf,
                           const FormScale& scale);

// The width `text` takes in the control's own font.
int CaptionWidth(HWND control, const std::wstring& text);

}  // namespace snaplark::win32
