/*
 * Draws the logo with plain GDI shapes, given in logo coordinates and converted to device pixels
 * by a small canvas class. Each drawing function first calls Use to select a pen and brush, then
 * draws shapes that keep them until the next Use. Later shapes cover earlier ones, so the order of
 * the calls is part of the picture.
 */
#include "win32/LogoPainter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace snaplark::win32 {

namespace {

// Logo coordinates to device coordinates, and the pens and brushes of one drawing.
class LogoCanvas {
 public:
  LogoCanvas(HDC dc, int left, int top, double scale) : dc_(dc), left_(left), top_(top), scale_(scale) {}

  // At scale 0.8 with the corner at 6, 6 the point 18, 34 becomes 20, 33.
  POINT At(double x, double y) const {
    return POINT{left_ + static_cast<LONG>(std::lround(x * scale_)), top_ + static_cast<LONG>(std::lround(y * scale_))};
  }
  // Never below 1, so thin pens and small corners survive a small scale; a width of 3 at scale 0.8
  // gives 2.
  int Length(double value) const { return std::max(1, static_cast<int>(std::lround(value * scale_))); }

  // Selects a pen (width 0: none) and a brush (none when `fill` is false).
  void Use(COLORREF penColor, double penWidth, bool fill, COLORREF fillColor = 0) {
    // The previous pen and brush are freed first, as the canvas holds one pair at a time.
    Release();
    LOGBRUSH penBrush{BS_SOLID, penColor, 0};
    // Only a geometric pen takes a width together with round ends and joins. A width of 0 selects
    // the null pen, which draws no outline.
    pen_ = penWidth > 0 ? ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                         static_cast<DWORD>(Length(penWidth)), &penBrush, 0, nullptr)
                        : ::CreatePen(PS_NULL, 0, 0);
    brush_ = fill ? ::CreateSolidBrush(fillColor) : static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    ::SelectObject(dc_, pen_);
    ::SelectObject(dc_, brush_);
  }
  ~LogoCanvas() { Release(); }

  void Ellipse(double cx, double cy, double rx, double ry) {
    const POINT a = At(cx - rx, cy - ry), b = At(cx + rx, cy + ry);
    ::Ellipse(dc_, a.x, a.y, b.x, b.y);
  }
  // GDI expects the width and height of the corner ellipse, hence twice the radius.
  void RoundRect(double x, double y, double w, double h, double r) {
    const POINT a = At(x, y), b = At(x + w, y + h);
    ::RoundRect(dc_, a.x, a.y, b.x, b.y, Length(2 * r), Length(2 * r));
  }
  void Rectangle(double x, double y, double w, double h) {
    const POINT a = At(x, y), b = At(x + w, y + h);
    ::Rectangle(dc_, a.x, a.y, b.x, b.y);
  }
  void Line(double x1, double y1, double x2, double y2) {
    const POINT a = At(x1, y1), b = At(x2, y2);
    ::MoveToEx(dc_, a.x, a.y, nullptr);
    ::LineTo(dc_, b.x, b.y);
  }
  // A closed path: a start point, then segments of one point (a line) or
  // three points (a cubic curve); filled and outlined.
  void Path(std::initializer_list<std::initializer_list<double>> segments) {
    ::BeginPath(dc_);
    bool first = true;
    for (const auto& segment : segments) {
      std::vector<POINT> points;
      // Numbers are read in pairs of x and y; a single number left over at the end is ignored.
      for (auto it = segment.begin(); it + 1 < segment.end(); it += 2) points.push_back(At(*it, *(it + 1)));
      // The first segment only sets the start point, so a path needs at least one full pair there.
      if (first) {
        ::MoveToEx(dc_, points[0].x, points[0].y, nullptr);
        first = false;
      } else if (points.size() == 3) {
        ::PolyBezierTo(dc_, points.data(), 3);
      } else {
        ::LineTo(dc_, points[0].x, points[0].y);
      }
    }
    ::CloseFigure(dc_);
    ::EndPath(dc_);
    ::StrokeAndFillPath(dc_);
  }

 private:
  // Stock objects are selected first because GDI does not delete a pen or brush that is still
  // selected. Deleting the stock null brush does no harm. Clearing both members makes a second
  // call harmless.
  void Release() {
    ::SelectObject(dc_, ::GetStockObject(BLACK_PEN));
    ::SelectObject(dc_, ::GetStockObject(NULL_BRUSH));
    if (pen_ != nullptr) ::DeleteObject(pen_);
    if (brush_ != nullptr) ::DeleteObject(brush_);
    pen_ = nullptr;
    brush_ = nullptr;
  }
  HDC dc_;
  int left_, top_;
  double scale_;
  HPEN pen_ = nullptr;
  HBRUSH brush_ = nullptr;
};

// Each stem starts inside its note head, at 23 for a head centred on 18 with radius 6, so no gap
// shows between them.
void DrawMusicNotes(LogoCanvas& c) {
  const COLORREF blue = RGB(60, 90, 150);
  c.Use(blue, 3, true, blue);
  c.Ellipse(18, 34, 6, 4.5);
  c.Line(23, 34, 23, 10);
  c.Ellipse(80, 26, 6, 4.5);
  c.Line(85, 26, 85, 4);
  c.Line(85, 4, 97, 10);
}

// Painted from back to front, the body before the lens. The lens rings share the centre 69.5, 189,
// which is the middle of the body: 12 + 115 / 2 and 150 + 78 / 2.
void DrawCamera(LogoCanvas& c) {
  const COLORREF outline = RGB(40, 48, 64);
  c.Use(outline, 3, true, RGB(70, 84, 110));
  c.RoundRect(12, 150, 115, 78, 10);
  c.Use(outline, 3, true, RGB(90, 104, 132));
  c.RoundRect(44, 138, 50, 18, 4);
  c.Use(outline, 3, true, RGB(200, 60, 50));
  c.Rectangle(102, 142, 16, 9);
  c.Use(outline, 3, true, RGB(30, 34, 44));
  c.Ellipse(69.5, 189, 29, 29);
  c.Use(outline, 3, true, RGB(80, 150, 210));
  c.Ellipse(69.5, 189, 19, 19);
  // The null pen leaves this small highlight without an outline.
  c.Use(0, 0, true, RGB(235, 245, 255));
  c.Ellipse(62, 181, 6, 6);
}

// Body, breast and wing come before the head, beak and eye that overlap them. In the first path
// the pair 38, 92 is the start, six numbers make a curve and the lone pair 118, 122 a straight
// line.
void DrawLark(LogoCanvas& c) {
  const COLORREF back = RGB(150, 112, 70), breast = RGB(226, 200, 150), dark = RGB(72, 52, 32);
  c.Use(dark, 2, true, back);
  c.Path({{38, 92}, {40, 66, 70, 58, 92, 70}, {110, 80, 122, 98, 132, 122}, {118, 122},
          {100, 128, 70, 132, 54, 120}, {42, 112, 37, 102, 38, 92}});
  c.Use(0, 0, true, breast);
  c.Path({{40, 96}, {44, 118, 70, 126, 92, 120}, {72, 112, 54, 104, 40, 96}});
  c.Use(dark, 2, true, RGB(120, 88, 54));
  c.Path({{62, 84}, {82, 76, 108, 90, 124, 116}, {100, 110, 78, 104, 62, 84}});
  c.Use(dark, 2, true, back);
  c.Ellipse(44, 74, 16, 15);  // head
  c.Path({{40, 60}, {50, 40}, {54, 60}});  // crest
  c.Use(dark, 2, true, RGB(210, 170, 80));
  c.Path({{30, 70}, {14, 76}, {30, 79}});  // beak
  c.Use(0, 0, true, RGB(0, 0, 0));
  c.Ellipse(40, 71, 3, 3);  // eye
  c.Use(dark, 3, false);
  c.Line(70, 124, 66, 138);  // legs
  c.Line(82, 124, 84, 138);
}

}  // namespace

// The lark comes after the camera because its legs end at y = 138, the top edge of the camera's
// upper housing. The canvas frees its last pen and brush when it goes out of scope, so the device
// context must outlive this call.
void PaintLogo(HDC dc, int left, int top, double scale) {
  LogoCanvas canvas(dc, left, top, scale);
  DrawMusicNotes(canvas);
  DrawCamera(canvas);
  DrawLark(canvas);
}

}  // namespace snaplark::win32
