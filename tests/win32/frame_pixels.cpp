/*
 * Copies a bitmap's pixels out through GDI as 0xRRGGBB values, giving an empty vector when the
 * bitmap has no area or GetDIBits fails.
 */
#include "frame_pixels.h"

#include "platform/win32/surface.h"

#include <windows.h>

std::vector<std::uint32_t> FramePixels(TBitmap& Bitmap)
{
  std::vector<std::uint32_t> out(static_cast<std::size_t>(Bitmap.Width()) *
                                 static_cast<std::size_t>(Bitmap.Height()));
  if (out.empty())
    return out;
  HDC dc = SurfaceOf(Bitmap).Handle();
  // GDI batches drawing calls; pending ones must land before the pixels are read.
  GdiFlush();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Bitmap.Width();
  // A negative height asks for the top row first, so pixel (x, y) is at y * width + x.
  info.bmiHeader.biHeight = -Bitmap.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  auto* current = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
  if (GetDIBits(dc, current, 0, static_cast<UINT>(Bitmap.Height()), out.data(), &info, DIB_RGB_COLORS) !=
      Bitmap.Height())
    out.clear();
  for (std::uint32_t& p : out)
    p &= 0xFFFFFF;
  return out;
}
