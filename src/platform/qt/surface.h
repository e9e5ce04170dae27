#pragma once

// The surface on Linux: a 32-bit RGB QImage in memory of its own, drawn on by a
// QPainter without antialiasing. Its pixels are black where nothing was drawn yet,
// and only where something was (Live) does the memory hold them: a window-sized frame
// whose cube covers a corner of it costs the corner.

#include "core/tcolor.h"
#include "core/trect.h"
#include "platform/surface.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class TBitmap;

QColor ToQColor(TColor Color);

// The same pixels as a Qt rectangle (whose right and bottom are the last ones in).
QRect ToQRect(const TRect& Rect);

class TQtSurface : public TSurface {
public:
  bool Resize(int Width, int Height) override;
  bool HasPixels() const override { return memory != nullptr; }
  void Fill(const TRect& Rect, TColor Color) override;
  void Polygon(std::span<const TPoint> Points, TColor Pen, TColor Brush) override;
  void Finish() override { painter.reset(); }
  void KeepReplaced(bool Keep) override { keepReplaced = Keep; }
  std::unique_ptr<TSurface> TakeReplaced() override;

  // The pixels of Live (the rest are black), its top left at the image's.
  const QImage& Image() const { return image; }
  const QRect& Live() const { return live; }
  // All of them, made valid.
  const QImage& Whole();
  // The memory of the whole, of which only Live's part is ever touched.
  std::span<const std::byte> Memory() const;

  // The memory's file, which another process may map (and read Live's pixels from,
  // at the mapping's start, Live's width a row); none where the system gave none.
  struct TShared {
    int File;
    std::size_t Length;
    // Tells one memory from another, as the file's number may be used again.
    std::uint64_t Serial;
  };
  std::optional<TShared> Shared() const;
  // Run once, before the pixels are next written: for another reader to finish.
  void OnceBeforeWriting(std::function<void()> Wait) { beforeWriting = std::move(Wait); }

private:
  struct Mapping;
  QPainter& Painter();
  QImage View(const QRect& Rect) const;
  // Makes the pixels of Rect valid (black where they were not yet), with a margin.
  void Cover(const QRect& Rect);
  void BeforeWriting();

  std::shared_ptr<const Mapping> memory;
  QSize size;
  QImage image;
  QRect live;
  struct {
    std::shared_ptr<const Mapping> memory;
    QSize size;
    QImage image;
    QRect live;
  } replaced;
  bool keepReplaced = false;
  std::function<void()> beforeWriting;
  // Declared after the image, so that it ends before the image goes.
  std::optional<QPainter> painter;
  TColor pen = clBlack;
  TColor brush = clWhite;
};

// A bitmap's pixels, for copying elsewhere; finishes any drawing in progress.
const QImage& ImageOf(TBitmap& Bitmap);
