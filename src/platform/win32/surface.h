#pragma once

// The surface on Windows: a 32-bit top-down DIB section selected into a memory
// device context, drawn on with GDI's PatBlt and Polygon in the context's own pen
// and brush colours (no pen or brush is made for a frame).

#include "core/tcolor.h"
#include "platform/surface.h"

#include <windows.h>

class TBitmap;

class TGdiSurface : public TSurface {
public:
  TGdiSurface();
  ~TGdiSurface() override;

  bool Resize(int Width, int Height) override;
  bool HasPixels() const override { return pixels != nullptr; }
  void Fill(const TRect& Rect, TColor Color) override;
  void Polygon(std::span<const TPoint> Points, TColor Pen, TColor Brush) override;
  void Finish() override { GdiFlush(); }

  // The memory device context that holds the pixels, for copying from it.
  HDC Handle() const { return dc; }

  void KeepReplaced(bool Keep) override { keepReplaced = Keep; }
  std::unique_ptr<TSurface> TakeReplaced() override;

private:
  HDC dc = nullptr;
  HBITMAP pixels = nullptr;
  HGDIOBJ initial = nullptr;
  HBITMAP replaced = nullptr;
  bool keepReplaced = false;
  HGDIOBJ initialPen = nullptr, initialBrush = nullptr;
};

TGdiSurface& SurfaceOf(TBitmap& Bitmap);
