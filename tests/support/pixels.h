#pragma once

// Pixels as the tests compare them: opaque colours, whatever the alpha byte of the
// image's format holds.

#include <QImage>

namespace Pixels {

constexpr QRgb Black = 0xff000000, White = 0xffffffff, Green = 0xff008000, Red = 0xffff0000;

inline QRgb At(const QImage& Image, int X, int Y)
{
  return Image.pixel(X, Y) | 0xff000000;
}

inline QRgb Opaque(QRgb Colour)
{
  return Colour | 0xff000000;
}

} // namespace Pixels
