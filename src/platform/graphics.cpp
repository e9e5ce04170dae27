// The bitmaps and canvases over the platform's surface: the rectangles, and the
// record of what drawing changed, which lets a black fill of the whole image and the
// window's copy touch only that.

#include "platform/graphics.h"

#include "platform/surface.h"

#include <algorithm>
#include <string>
#include <utility>

TRect Union(const TRect& A, const TRect& B)
{
  // An empty rectangle is skipped, not merged, since {0, 0, 0, 0} would otherwise pull the result
  // out to the origin.
  if (A.IsEmpty())
    return B;
  if (B.IsEmpty())
    return A;
  return {std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
          std::max(A.Bottom, B.Bottom)};
}

TRect Intersection(const TRect& A, const TRect& B)
{
  const TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                std::min(A.Bottom, B.Bottom)};
  // Disjoint inputs leave crossed edges, such as left 5 and right 3; these become the zero
  // rectangle.
  return r.IsEmpty() ? TRect{} : r;
}

bool Contains(const TRect& Outer, const TRect& Inner)
{
  return Inner.IsEmpty() || (Outer.Left <= Inner.Left && Outer.Top <= Inner.Top &&
                             Outer.Right >= Inner.Right && Outer.Bottom >= Inner.Bottom);
}

TRect PolygonBounds(std::span<const TPoint> Points)
{
  if (Points.empty())
    return {};
  // Points (2, 3) and (5, 7) give {1, 2, 7, 9}: right and bottom are excluded edges, so they need
  // one more than the outline's pixel.
  int left = Points[0].X, top = Points[0].Y, right = left, bottom = top;
  for (const TPoint& p : Points) {
    left = std::min(left, p.X);
    top = std::min(top, p.Y);
    right = std::max(right, p.X);
    bottom = std::max(bottom, p.Y);
  }
  // The outline may reach a pixel past the corners on any side.
  return {left - 1, top - 1, right + 2, bottom + 2};
}

TRect TCanvas::ClipRect() const
{
  if (!owner.surface->HasPixels())
    return {0, 0, 0, 0};
  return {0, 0, owner.width, owner.height};
}

void TCanvas::Touch(const TRect& Rect, bool Black)
{
  const TRect r = Intersection(Rect, ClipRect());
  sinceShown = Union(sinceShown, r);
  // Black pixels give a later black fill nothing to do, so they enter only the window's record.
  if (!Black)
    sinceBlack = Union(sinceBlack, r);
}

void TCanvas::FillRect(const TRect& Rect)
{
  if (Rect.IsEmpty() || !owner.surface->HasPixels())
    return;
  if (brush != clBlack) {
    owner.surface->Fill(Rect, brush);
    Touch(Rect);
    return;
  }
  const TRect r = Intersection(Rect, ClipRect());
  // With sinceBlack at {10, 10, 30, 30}, a black fill of a whole 100 x 100 image writes just those
  // 20 x 20 pixels.
  const TRect drawn = Intersection(r, sinceBlack);
  if (!drawn.IsEmpty()) {
    owner.surface->Fill(drawn, clBlack);
    Touch(drawn, true);
  }
  // The record is dropped only when the fill covered all of it. After a partial fill it stays
  // whole, as what is left need not be a rectangle; that costs some refilling but misses no pixel.
  if (Contains(r, sinceBlack))
    sinceBlack = {};
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
  if (Points.empty() || !owner.surface->HasPixels())
    return;
  owner.surface->Polygon(Points, pen, brush);
  Touch(PolygonBounds(Points));
}

TBitmap::TBitmap() : surface(MakeSurface())
{
}

TBitmap::TBitmap(std::unique_ptr<TSurface> Pixels) : surface(std::move(Pixels))
{
}

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int Value)
{
  SetSize(Value, height);
}

void TBitmap::SetHeight(int Value)
{
  SetSize(width, Value);
}

void TBitmap::SetSize(int NewWidth, int NewHeight)
{
  NewWidth = std::max(NewWidth, 0);
  NewHeight = std::max(NewHeight, 0);
  // An unchanged size returns early unless its pixels could not be had last time; then the same
  // call tries again.
  if (NewWidth == width && NewHeight == height && (Empty() || surface->HasPixels()))
    return;
  // Stored before Reallocate, which reads them, and kept even when it throws.
  width = NewWidth;
  height = NewHeight;
  Reallocate();
}

void TBitmap::Reallocate()
{
  surface->Finish();
  canvas.sinceBlack = {};
  canvas.sinceShown = {};
  if (!surface->Resize(width, height))
    throw EOutOfResources("The image of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is too large for this machine's memory");
  // The new image is all black, so sinceBlack stays empty, but the window has seen none of it.
  if (surface->HasPixels())
    canvas.sinceShown = canvas.ClipRect();
}

TSurface& TBitmap::Surface()
{
  surface->Finish();
  return *surface;
}

TRect TBitmap::TakeChanged()
{
  return std::exchange(canvas.sinceShown, TRect{});
}
