#pragma once
// The About page's logo (Image1, 139 x 255): a lark singing on a camera,
// drawn with GDI on the page's background (the picture is transparent).
#include <windows.h>

namespace snaplark::win32 {

inline constexpr int kLogoWidth = 139;
inline constexpr int kLogoHeight = 255;

// Draws the logo with its top-left corner at (left, top), `scale` screen
// pixels per logo pixel.
void PaintLogo(HDC dc, int left, int top, double scale);

}  // namespace snaplark::win32
