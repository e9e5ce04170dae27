#pragma once

// The pixels under a bitmap, as each platform keeps them. The bitmap and its canvas
// keep everything else: the size, the colours, and what drawing changed.

#include "core/tcolor.h"
#include "core/tpoint.h"
#include "core/trect.h"

#include <memory>
#include <span>

// It owns its pixels: it is never copied.
class TSurface {
public:
  TSurface() = default;
  TSurface(const TSurface&) = delete;
  TSurface& operator=(const TSurface&) = delete;
  virtual ~TSurface() = default;

  // Frees the pixels, then makes them anew for the size, all black; an empty size
  // has none. False, with no pixels, where they cannot be had.
  virtual bool Resize(int Width, int Height) = 0;
  virtual bool HasPixels() const = 0;

  // Left and top edges included, right and bottom excluded; no outline.
  virtual void Fill(const TRect& Rect, TColor Color) = 0;
  // The closed polygon through the points, filled with Brush and outlined one pixel
  // wide with Pen, cut at the edges.
  virtual void Polygon(std::span<const TPoint> Points, TColor Pen, TColor Brush) = 0;

  // Drawing is done for now: the pixels are ready to be copied.
  virtual void Finish() = 0;

  // Around a resize, for the window to go on showing the last frame: while kept, the
  // first pixels that a new size replaces are not freed but handed over by
  // TakeReplaced as a surface of their own (nullptr when none were replaced), with no
  // copy.
  virtual void KeepReplaced(bool Keep) = 0;
  virtual std::unique_ptr<TSurface> TakeReplaced() = 0;
};

// The platform's surface, with no pixels yet.
std::unique_ptr<TSurface> MakeSurface();
