#pragma once

// Off-screen bitmaps and their canvases. On Linux over Qt's raster painting, a
// 32-bit RGB QImage and a QPainter without antialiasing; on Windows a 32-bit DIB
// section that GDI draws on. A bitmap with a side of 0 is empty: every operation on
// it does nothing and fails nothing.

#include "core/tpoint.h"
#include "core/tcolor.h"
#include "core/trect.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <QImage>
#include <QPainter>
#endif

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>

class TBitmap;

// An image that could not be had, for example one far too large for memory.
class EOutOfResources : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The smallest rectangle that holds both; an empty one adds nothing.
TRect Union(const TRect& A, const TRect& B);
TRect Intersection(const TRect& A, const TRect& B);
// Whether Inner lies within Outer; an empty one lies anywhere.
bool Contains(const TRect& Outer, const TRect& Inner);

#if !defined(_WIN32)
QColor ToQColor(TColor Color);

// The same pixels as a Qt rectangle (whose right and bottom are the last ones in).
QRect ToQRect(const TRect& Rect);
#endif

// Every pixel that Polygon may set for these points, outline included.
TRect PolygonBounds(std::span<const TPoint> Points);

class TCanvas {
public:
  TColor PenColor() const { return pen; }
  void SetPenColor(TColor Color);
  void SetBrushColor(TColor Color);

  // For a bitmap's canvas, the whole bitmap: (0, 0, width, height).
  TRect ClipRect() const;

  // Left and top edges included, right and bottom excluded; no outline. In black,
  // only what was drawn since the image was last black in full is filled again:
  // the rest already is, so clearing the whole image costs what was drawn on it.
  void FillRect(const TRect& Rect);

  // The closed polygon through the points in order, filled with the brush and
  // outlined one pixel wide with the pen, cut at the bitmap's edges.
  void Polygon(std::span<const TPoint> Points);

#if defined(_WIN32)
  // The memory device context that holds the bitmap, for copying from it.
  HDC Handle() const
  {
    return dc;
  }
#endif

private:
  friend class TBitmap;
  void Touch(const TRect& Rect, bool Black = false);

  // The platform's drawing: whether there are pixels to draw on (getting ready to),
  // a plain fill, and the filled and outlined polygon.
  bool Begin();
  void PaintRect(const TRect& Rect, TColor Color);
  void PaintPolygon(std::span<const TPoint> Points);
  void End();

  // What drawing may have changed: since the image was last black in full, and
  // since the window was last given it.
  TRect sinceBlack{};
  TRect sinceShown{};
  TColor pen = clBlack;
  TColor brush = clWhite;

#if defined(_WIN32)
  TCanvas() = default;
  ~TCanvas();
  void UsePen();
  void UseBrush();

  HDC dc = nullptr;
  HPEN penHandle = nullptr;
  HBRUSH brushHandle = nullptr;
  int width = 0;
  int height = 0;
#else
  explicit TCanvas(QImage& Target) : image(Target)
  {
  }
  QPainter* Painter();

  QImage& image;
  std::optional<QPainter> painter;
#endif
};

class TBitmap {
public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width; }
  int Height() const { return height; }
  bool Empty() const { return width == 0 || height == 0; }

  // A new size starts black in full; the canvas keeps its pen and brush. An image
  // that cannot be had raises EOutOfResources and leaves the bitmap empty of
  // pixels, so drawing on it does nothing until a later size succeeds.
  void SetWidth(int Value);
  void SetHeight(int Value);
  void SetSize(int NewWidth, int NewHeight);

  TCanvas& Canvas() { return canvas; }

#if defined(_WIN32)
  // Around a resize, for the window to go on showing the last frame: while kept,
  // the first pixels that a new size replaces are not freed but handed over by
  // TakeReplaced (nullptr when none were replaced), with no copy.
  void KeepReplaced(bool Keep)
  {
    keepReplaced = Keep;
  }
  HBITMAP TakeReplaced();
#else
  // The pixels, for copying elsewhere; finishes any drawing in progress.
  const QImage& Image();
#endif

  // The part of the image that drawing may have changed since the last call, which
  // starts again from nothing; all of it after the image was made anew. The window
  // copies just this.
  TRect TakeChanged();

private:
  // Whether the image's pixels exist (they may not, after a size that failed).
  bool HasPixels() const;
  // Makes the pixels anew for the current size, all black; an empty bitmap has none.
  void Reallocate();
  void MakePixels();
  [[noreturn]] void TooLarge() const;

  int width = 0;
  int height = 0;
#if defined(_WIN32)
  HBITMAP pixels = nullptr;
  HGDIOBJ initial = nullptr;
  HBITMAP replaced = nullptr;
  bool keepReplaced = false;
  TCanvas canvas;
#else
  QImage image;
  TCanvas canvas{image};
#endif
};
