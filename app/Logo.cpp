/*
 * Paints the logo with vector shapes in fixed pixel coordinates on a 139 x 255 canvas. LogoImage
 * clears the canvas and lets three helpers draw through one painter; each sets the pen and brush
 * it needs, as the previous helper's settings stay in force. Later shapes cover earlier ones, so
 * the bird goes on after the camera it stands on.
 */
#include "app/Logo.h"

#include <QPainter>
#include <QPainterPath>

namespace snaplark {

namespace {

constexpr int kLogoWidth = 139;
constexpr int kLogoHeight = 255;

void DrawCamera(QPainter& p) {
  // Body, lens and shutter button of a small camera in the lower half.
  p.setPen(QPen(QColor(40, 48, 64), 3));
  p.setBrush(QColor(70, 84, 110));
  // The body spans x 12 to 127, which leaves 12 pixels free on both sides of the 139-pixel canvas.
  p.drawRoundedRect(QRectF(12, 150, 115, 78), 10, 10);
  p.setBrush(QColor(90, 104, 132));
  p.drawRoundedRect(QRectF(44, 138, 50, 18), 4, 4);
  p.setBrush(QColor(200, 60, 50));
  p.drawRect(QRectF(102, 142, 16, 9));
  p.setBrush(QColor(30, 34, 44));
  // 69.5 is half of 139, so the lens sits in the middle; the smaller blue circle on the same
  // centre leaves a ring 10 pixels wide.
  p.drawEllipse(QPointF(69.5, 189), 29, 29);
  p.setBrush(QColor(80, 150, 210));
  p.drawEllipse(QPointF(69.5, 189), 19, 19);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(235, 245, 255, 220));
  p.drawEllipse(QPointF(62, 181), 6, 6);
}

void DrawLark(QPainter& p) {
  // A lark perched on the camera's top, facing left, crest raised.
  const QColor back(150, 112, 70);
  const QColor breast(226, 200, 150);
  const QColor dark(72, 52, 32);

  QPainterPath body;
  body.moveTo(38, 92);
  body.cubicTo(40, 66, 70, 58, 92, 70);
  body.cubicTo(110, 80, 122, 98, 132, 122);
  body.lineTo(118, 122);
  body.cubicTo(100, 128, 70, 132, 54, 120);
  body.cubicTo(42, 112, 37, 102, 38, 92);
  p.setPen(QPen(dark, 2));
  p.setBrush(back);
  p.drawPath(body);

  QPainterPath chest;
  chest.moveTo(40, 96);
  chest.cubicTo(44, 118, 70, 126, 92, 120);
  chest.cubicTo(72, 112, 54, 104, 40, 96);
  p.setPen(Qt::NoPen);
  p.setBrush(breast);
  p.drawPath(chest);

  QPainterPath wing;
  wing.moveTo(62, 84);
  wing.cubicTo(82, 76, 108, 90, 124, 116);
  wing.cubicTo(100, 110, 78, 104, 62, 84);
  p.setPen(QPen(dark, 2));
  p.setBrush(QColor(120, 88, 54));
  p.drawPath(wing);

  // The dark outline set for the wing still applies to the head, crest and beak.
  p.setBrush(back);
  p.drawEllipse(QPointF(44, 74), 16, 15);  // head
  QPainterPath crest;
  crest.moveTo(40, 60);
  crest.lineTo(50, 40);
  crest.lineTo(54, 60);
  p.drawPath(crest);
  QPainterPath beak;
  beak.moveTo(30, 70);
  beak.lineTo(14, 76);
  beak.lineTo(30, 79);
  p.setBrush(QColor(210, 170, 80));
  p.drawPath(beak);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(40, 71), 3, 3);

  // Legs down to the camera's top.
  p.setPen(QPen(dark, 3, Qt::SolidLine, Qt::RoundCap));
  // Both feet end at y 138, the top edge of the housing drawn in DrawCamera, and within its x
  // range of 44 to 94.
  p.drawLine(QPointF(70, 124), QPointF(66, 138));
  p.drawLine(QPointF(82, 124), QPointF(84, 138));
}

void DrawMusicNotes(QPainter& p) {
  // The lark sings: two notes above it.
  p.setPen(QPen(QColor(60, 90, 150), 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(QColor(60, 90, 150));
  p.drawEllipse(QPointF(18, 34), 6, 4.5);
  p.drawLine(QPointF(23, 34), QPointF(23, 10));
  p.drawEllipse(QPointF(80, 26), 6, 4.5);
  p.drawLine(QPointF(85, 26), QPointF(85, 4));
  p.drawLine(QPointF(85, 4), QPointF(97, 10));
}

}  // namespace

QImage LogoImage() {
  QImage image(kLogoWidth, kLogoHeight, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so it has to be cleared before painting.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawMusicNotes(painter);
  DrawCamera(painter);
  DrawLark(painter);
  painter.end();
  return image;
}

QPixmap LogoPixmap() { return QPixmap::fromImage(LogoImage()); }

}  // namespace snaplark
