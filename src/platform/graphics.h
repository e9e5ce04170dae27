#pragma once

// Off-screen bitmaps and their canvases, drawn without antialiasing on the
// platform's 32-bit RGB pixels. A bitmap with a side of 0 is empty: every operation
// on it does nothing and fails nothing.

#include "core/tpoint.h"
#include "core/tcolor.h"
#include "core/trect.h"

#include <memory>
#include <span>
#include <stdexcept>

class TBitmap;
class TSurface;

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

// Every pixel that Polygon may set for these points, outline included.
TRect PolygonBounds(std::span<const TPoint> Points);

class TCanvas {
public:
  TColor PenColor() const { return pen; }
  void SetPenColor(TColor Color) { pen = Color; }
  void SetBrushColor(TColor Color) { brush = Color; }

  // For a bitmap's canvas, the whole bitmap: (0, 0, width, height).
  TRect ClipRect() const;

  // Left and top edges included, right and bottom excluded; no outline. In black,
  // only what was drawn since the image was last black in full is filled again:
  // the rest already is, so clearing the whole image costs what was drawn on it.
  void FillRect(const TRect& Rect);

  // The closed polygon through the points in order, filled with the brush and
  // outlined one pixel wide with the pen, cut at the bitmap's edges.
  void Polygon(std::span<const TPoint> Points);

private:
  friend class TBitmap;
  explicit TCanvas(TBitmap& Owner) : owner(Owner) {}
  void Touch(const TRect& Rect, bool Black = false);

  TBitmap& owner;
  // What drawing may have changed: since the image was last black in full, and
  // since the window was last given it.
  TRect sinceBlack{};
  TRect sinceShown{};
  TColor pen = clBlack;
  TColor brush = clWhite;
};

class TBitmap {
public:
  // On the platform's own pixels, or on those given.
  TBitmap();
  explicit TBitmap(std::unique_ptr<TSurface> Pixels);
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

  // The pixels, for the platform's window to copy; any drawing in progress is
  // finished first.
  TSurface& Surface();

  // The part of the image that drawing may have changed since the last call, which
  // starts again from nothing; all of it after the image was made anew. The window
  // copies just this.
  TRect TakeChanged();

private:
  friend class TCanvas;
  // Makes the pixels anew for the current size, all black; an empty bitmap has none.
  void Reallocate();

  int width = 0;
  int height = 0;
  std::unique_ptr<TSurface> surface;
  TCanvas canvas{*this};
};
