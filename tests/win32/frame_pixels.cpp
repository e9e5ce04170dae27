/*
 * Copies a bitmap's pixels out through GDI as 32-bit values, rows from the top down, and leaves
 * the vector empty if the read fails.
 */
#include "frame_pixels.h"

#include "platform/win32/surface.h"

#include <windows.h>

void ReadFramePixels(TBitmap& Bitmap, std::vector<std::uint32_t>& Out)
{
  Out.resize(static_cast<std::size_t>(Bitmap.Width()) * static_cast<std::size_t>(Bitmap.Height()));
  if (Out.empty())
    return;
  HDC dc = SurfaceOf(Bitmap).Handle();
  // GDI batches drawing calls, so pending ones must finish before the read.
  GdiFlush();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Bitmap.Width();
  // Negative height means top row first.
  info.bmiHeader.biHeight = -Bitmap.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  auto* current = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
  if (GetDIBits(dc, current, 0, static_cast<UINT>(Bitmap.Height()), Out.data(), &info, DIB_RGB_COLORS) !=
      Bitmap.Height())
    Out.clear();
  // The fourth byte holds no colour.
  for (std::uint32_t& p : Out)
    p &= 0xFFFFFF;
}

std::vector<std::uint32_t> FramePixels(TBitmap& Bitmap)
{
  std::vector<std::uint32_t> out;
  ReadFramePixels(Bitmap, out);
  return out;
}
