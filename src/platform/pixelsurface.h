#pragma once

// Pixels in plain memory, drawn by the program's own code: the fill and the polygon
// give exactly the pixels that the Windows program's GDI gives, on any platform, for
// one that has no such drawing of its own.

#include "core/tcolor.h"
#include "core/tpoint.h"
#include "core/trect.h"
#include "platform/surface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TPixelSurface : public TSurface {
public:
  // Refuses an image of more than MaxBytes.
  explicit TPixelSurface(long long MaxBytes) : maxBytes(MaxBytes) {}
  // Draws on pixels that another owns (an image the display shares with the
  // program), Width x Height of them row by row; they are never remade for another
  // size.
  TPixelSurface(std::span<std::uint32_t> Shared, int Width, int Height);

  bool Resize(int Width, int Height) override;
  bool HasPixels() const override { return !pixels.empty(); }
  void Fill(const TRect& Rect, TColor Color) override;
  void Polygon(std::span<const TPoint> Points, TColor Pen, TColor Brush) override;
  void Finish() override {}
  void KeepReplaced(bool Keep) override { keepReplaced = Keep; }
  std::unique_ptr<TSurface> TakeReplaced() override;

  int Width() const { return width; }
  int Height() const { return height; }
  // Row by row from the top, each pixel 0x00RRGGBB.
  std::span<const std::uint32_t> Pixels() const { return pixels; }

private:
  void Span(int Y, int Left, int Right, std::uint32_t Value);
  void Plot(int X, int Y, std::uint32_t Value);
  void FillPolygon(std::span<const TPoint> Points, std::uint32_t Value);
  void Line(TPoint From, TPoint To, std::uint32_t Value);

  long long maxBytes;
  int width = 0;
  int height = 0;
  bool shared = false;
  std::vector<std::uint32_t> own;
  std::span<std::uint32_t> pixels;
  std::unique_ptr<TPixelSurface> replaced;
  bool keepReplaced = false;
};

// What a client shows of a frame of these pixels placed at Area: the frame's pixel
// where it lies (pixels of another size than Area, a bitmap remade since, as far as
// they go), Background elsewhere, and everywhere where there is no frame or it has
// no pixels.
class TFramePixels {
public:
  TFramePixels(const TSurface* Frame, TRect Area, std::uint32_t Background)
      : frame(static_cast<const TPixelSurface*>(Frame)), area(Area), background(Background)
  {
    if (!frame || !frame->HasPixels()) {
      frame = nullptr;
      return;
    }
    area.Right = std::min(area.Right, area.Left + frame->Width());
    area.Bottom = std::min(area.Bottom, area.Top + frame->Height());
  }

  std::uint32_t At(int X, int Y) const
  {
    if (!frame || X < area.Left || X >= area.Right || Y < area.Top || Y >= area.Bottom)
      return background;
    return frame->Pixels()[static_cast<std::size_t>(Y - area.Top) * static_cast<std::size_t>(frame->Width()) +
                           static_cast<std::size_t>(X - area.Left)];
  }

private:
  const TPixelSurface* frame;
  TRect area;
  std::uint32_t background;
};
