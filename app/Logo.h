#pragma once
#include <QImage>
#include <QPixmap>

namespace snaplark {

// Snaplark's logo, 139 x 255 pixels on a transparent background: a lark
// perched on a camera.
QImage LogoImage();
QPixmap LogoPixmap();

}  // namespace snaplark
