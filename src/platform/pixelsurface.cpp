/*
 * Draws filled rectangles and outlined polygons into rows of 32-bit pixels, held either in a
 * vector of its own or in memory that was handed in. Drawing writes through one view, whose length
 * has to match width times height, so Resize changes the three together and leaves every pixel
 * zero. Rectangles and polygon interiors end in Span, outlines in Plot; these two clip to the
 * image, so shapes may reach outside it.
 */
#include "platform/pixelsurface.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

std::uint32_t PixelOf(TColor Color)
{
  return static_cast<std::uint32_t>(ColorRed(Color)) << 16 |
         static_cast<std::uint32_t>(ColorGreen(Color)) << 8 | static_cast<std::uint32_t>(ColorBlue(Color));
}

// Floor of N / D for D > 0.
long long FloorDiv(long long N, long long D)
{
  // Division in C++ rounds toward zero, so a negative N is negated and rounded up first: -7 / 2
  // gives -((7 + 1) / 2) = -4, not -3.
  return N >= 0 ? N / D : -((-N + D - 1) / D);
}

} // namespace

TPixelSurface::TPixelSurface(std::span<std::uint32_t> Shared, int Width, int Height)
    : maxBytes(0), width(Width), height(Height), shared(true), pixels(Shared)
{
}

bool TPixelSurface::Resize(int Width, int Height)
{
  if (shared) {
    if (Width != width || Height != height)
      return false;
    std::fill(pixels.begin(), pixels.end(), 0);
    return true;
  }
  // An image already waiting in replaced stays: of several resizes before TakeReplaced, the first
  // one's old image is kept.
  if (keepReplaced && !replaced && !own.empty()) {
    replaced = std::make_unique<TPixelSurface>(maxBytes);
    replaced->width = width;
    replaced->height = height;
    replaced->own = std::move(own);
    replaced->pixels = replaced->own;
  }
  // The old pixels go before the new ones are allocated, and a refused or failed size leaves an
  // empty 0 x 0 surface.
  own = {};
  pixels = {};
  width = height = 0;
  if (Width <= 0 || Height <= 0)
    return true;
  if (static_cast<long long>(Width) * Height * 4 > maxBytes)
    return false;
  try {
    own.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The view does not follow the vector, so it is set again after each allocation.
  pixels = own;
  width = Width;
  height = Height;
  return true;
}

std::unique_ptr<TSurface> TPixelSurface::TakeReplaced()
{
  return std::move(replaced);
}

void TPixelSurface::Span(int Y, int Left, int Right, std::uint32_t Value)
{
  if (Y < 0 || Y >= height)
    return;
  Left = std::max(Left, 0);
  Right = std::min(Right, width);
  if (Left < Right) {
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(Y) * width;
    std::fill(row + Left, row + Right, Value);
  }
}

void TPixelSurface::Plot(int X, int Y, std::uint32_t Value)
{
  if (X >= 0 && X < width && Y >= 0 && Y < height)
    pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(X)] =
        Value;
}

void TPixelSurface::Fill(const TRect& Rect, TColor Color)
{
  const std::uint32_t value = PixelOf(Color);
  for (int y = std::max(Rect.Top, 0); y < std::min(Rect.Bottom, height); ++y)
    Span(y, Rect.Left, Rect.Right, value);
}

void TPixelSurface::Polygon(std::span<const TPoint> Points, TColor Pen, TColor Brush)
{
  if (Points.empty() || pixels.empty())
    return;
  // The interior comes first, so that the outline covers it where they meet.
  FillPolygon(Points, PixelOf(Brush));
  const std::uint32_t pen = PixelOf(Pen);
  // The modulo joins the last point to the first. Each line omits its end, which the next one
  // draws as its start.
  for (std::size_t k = 0; k < Points.size(); ++k)
    Line(Points[k], Points[(k + 1) % Points.size()], pen);
}

// The interior by the alternate rule, scan line by scan line: row Y holds the
// pixels from each crossing of the edges with the line to the next, the left one
// rounded up, the right one's pixel left out, as a rectangle's right and bottom are.
void TPixelSurface::FillPolygon(std::span<const TPoint> Points, std::uint32_t Value)
{
  int top = Points[0].Y, bottom = Points[0].Y;
  for (const TPoint& p : Points) {
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, height);
  std::vector<long long> crossings;
  for (int y = top; y < bottom; ++y) {
    crossings.clear();
    for (std::size_t k = 0; k < Points.size(); ++k) {
      TPoint a = Points[k], b = Points[(k + 1) % Points.size()];
      if (a.Y == b.Y)
        continue;
      if (a.Y > b.Y)
        std::swap(a, b);
      // An edge holds its top row but not its bottom one, so a corner between two edges is not
      // counted twice on the way down and crossings come in pairs.
      if (y < a.Y || y >= b.Y)
        continue;
      // The first pixel at or right of the crossing.
      const long long dy = b.Y - a.Y;
      const long long n = static_cast<long long>(b.X - a.X) * (y - a.Y);
      // Adding dy - 1 turns the floor into a ceiling: from (0,0) to (3,2), row 1 has n = 3 and
      // gives FloorDiv(4, 2) = 2 for 1.5.
      crossings.push_back(a.X + FloorDiv(n + dy - 1, dy));
    }
    std::sort(crossings.begin(), crossings.end());
    // Clamping comes before the narrowing to int; -1 and width still lie outside the image, so
    // Span's clipping is unaffected.
    for (std::size_t k = 0; k + 1 < crossings.size(); k += 2)
      Span(y, static_cast<int>(std::clamp<long long>(crossings[k], -1, width)),
           static_cast<int>(std::clamp<long long>(crossings[k + 1], -1, width)), Value);
  }
}

// One pixel wide, from From up to but not including To.
void TPixelSurface::Line(TPoint From, TPoint To, std::uint32_t Value)
{
  const long long dx = std::llabs(static_cast<long long>(To.X) - From.X);
  const long long dy = std::llabs(static_cast<long long>(To.Y) - From.Y);
  const int sx = To.X >= From.X ? 1 : -1, sy = To.Y >= From.Y ? 1 : -1;
  int x = From.X, y = From.Y;
  // Where the line passes midway between two pixels, it takes the one above or left.
  if (dx >= dy) {
    // The extra 1 settles ties when going down: from (0,0) to (4,2) error starts at -1, so x = 1,
    // at height 0.5, stays on row 0.
    long long error = 2 * dy - dx - (sy > 0 ? 1 : 0);
    for (long long k = 0; k < dx; ++k) {
      Plot(x, y, Value);
      if (error >= 0) {
        y += sy;
        error -= 2 * dx;
      }
      error += 2 * dy;
      x += sx;
    }
  } else {
    long long error = 2 * dx - dy - (sx > 0 ? 1 : 0);
    for (long long k = 0; k < dy; ++k) {
      Plot(x, y, Value);
      if (error >= 0) {
        x += sx;
        error -= 2 * dy;
      }
      error += 2 * dx;
      y += sy;
    }
  }
}
