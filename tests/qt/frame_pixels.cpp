/*
 * Copies a bitmap's pixels into one packed vector, top row first, so pixel x,y is at y * width +
 * x; a bitmap without area gives an empty one.
 */
#include "frame_pixels.h"

#include "platform/qt/surface.h"

#include <QImage>

#include <cstring>

std::vector<std::uint32_t> FramePixels(TBitmap& Bitmap)
{
  std::vector<std::uint32_t> out;
  if (Bitmap.Width() <= 0 || Bitmap.Height() <= 0)
    return out;
  const QImage image = ImageOf(Bitmap).convertToFormat(QImage::Format_RGB32);
  const auto width = static_cast<std::size_t>(image.width());
  out.resize(width * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(out.data() + static_cast<std::size_t>(y) * width, image.constScanLine(y), width * 4);
  // Format_RGB32 holds 0xFF in the top byte; 0xFFFF0000 becomes 0xFF0000 here.
  for (std::uint32_t& p : out)
    p &= 0xFFFFFFu;
  return out;
}

void ReadFramePixels(TBitmap& Bitmap, std::vector<std::uint32_t>& Out)
{
  Out = FramePixels(Bitmap);
}
