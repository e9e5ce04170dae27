/*
 * Copies a bitmap's pixels into a vector that later drawing leaves alone.
 */
#include "frame_pixels.h"

#include "platform/pixelsurface.h"

std::vector<std::uint32_t> FramePixels(TBitmap& Bitmap)
{
  // The cast is unchecked: the bitmap's surface must be a TPixelSurface.
  const auto& pixels = static_cast<const TPixelSurface&>(Bitmap.Surface()).Pixels();
  return {pixels.begin(), pixels.end()};
}

void ReadFramePixels(TBitmap& Bitmap, std::vector<std::uint32_t>& Out)
{
  Out = FramePixels(Bitmap);
}
