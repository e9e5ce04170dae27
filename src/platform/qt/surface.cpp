#include "platform/qt/surface.h"

#include "platform/graphics.h"

#include <QPen>
#include <QPoint>
#include <QRegion>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The largest image made: a quarter of the memory the program may have (the
// machine's, or less where a limit is set), so that a window across any screens
// that machine can drive is drawn, and none sized by mistake ties it all up.
long long MaxImageBytes()
{
  static const long long limit = [] {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    long long memory = pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize : 1LL << 30;
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
      rlimit r{};
      if (getrlimit(resource, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
        memory = std::min(memory, static_cast<long long>(r.rlim_cur));
    }
    return memory / 4;
  }();
  return limit;
}

// Pixels live in a mapping of their own, returned to the system the moment the image
// goes. From the heap, glibc would keep each freed frame image around and resizing
// would raise the program's memory step by step.
struct Mapping {
  void* address;
  std::size_t length;
};

void Unmap(void* Info)
{
  auto* m = static_cast<Mapping*>(Info);
  munmap(m->address, m->length);
  delete m;
}

QImage MappedImage(int Width, int Height)
{
  const long long bytes = static_cast<long long>(Width) * Height * 4;
  if (bytes > MaxImageBytes())
    return {};
  const auto length = static_cast<std::size_t>(bytes);
  void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED)
    return {};
  auto* mapping = new Mapping{address, length};
  QImage image(static_cast<uchar*>(address), Width, Height, static_cast<qsizetype>(Width) * 4,
               QImage::Format_RGB32, Unmap, mapping);
  if (image.isNull())
    Unmap(mapping);
  return image;
}

} // namespace

QColor ToQColor(TColor Color)
{
  return QColor(ColorRed(Color), ColorGreen(Color), ColorBlue(Color));
}

QRect ToQRect(const TRect& Rect)
{
  if (Rect.IsEmpty())
    return {};
  return QRect(QPoint(Rect.Left, Rect.Top), QPoint(Rect.Right - 1, Rect.Bottom - 1));
}

std::unique_ptr<TSurface> MakeSurface()
{
  return std::make_unique<TQtSurface>();
}

const QImage& ImageOf(TBitmap& Bitmap)
{
  return static_cast<TQtSurface&>(Bitmap.Surface()).Whole();
}

QPainter& TQtSurface::Painter()
{
  if (!painter) {
    painter.emplace(&image);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(ToQColor(pen), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(ToQColor(brush));
  }
  return *painter;
}

std::unique_ptr<TSurface> TQtSurface::TakeReplaced()
{
  if (replaced.isNull())
    return nullptr;
  auto kept = std::make_unique<TQtSurface>();
  kept->image = std::exchange(replaced, QImage());
  kept->live = std::exchange(replacedLive, QRect());
  return kept;
}

bool TQtSurface::Resize(int Width, int Height)
{
  painter.reset();
  if (keepReplaced && replaced.isNull()) {
    replaced = std::exchange(image, QImage());
    replacedLive = live;
  }
  image = QImage();
  live = QRect();
  if (Width == 0 || Height == 0)
    return true;
  // Mapped whole, so that a size the memory cannot hold fails here; left untouched,
  // so that the system gives it pages only where it is drawn on.
  image = MappedImage(Width, Height);
  return !image.isNull();
}

void TQtSurface::Cover(const QRect& Rect)
{
  const QRect want = Rect & image.rect();
  if (want.isEmpty() || live.contains(want))
    return;
  // A little more than asked, so that a turning cube grows it a few times only.
  constexpr int Margin = 32;
  const QRect grown = (live | want.adjusted(-Margin, -Margin, Margin, Margin)) & image.rect();
  QPainter& p = Painter();
  for (const QRect& r : QRegion(grown) - QRegion(live))
    p.fillRect(r, Qt::black);
  live = grown;
}

const QImage& TQtSurface::Whole()
{
  Cover(image.rect());
  painter.reset();
  return image;
}

void TQtSurface::Fill(const TRect& Rect, TColor Color)
{
  const QRect r = ToQRect(Rect);
  // Black is what the pixels not yet drawn on hold already.
  if (Color == clBlack) {
    if (const QRect inside = r & live; !inside.isEmpty())
      Painter().fillRect(inside, Qt::black);
    return;
  }
  Cover(r);
  Painter().fillRect(r, ToQColor(Color));
}

void TQtSurface::Polygon(std::span<const TPoint> Points, TColor Pen, TColor Brush)
{
  QPainter& p = Painter();
  if (Pen != pen) {
    pen = Pen;
    p.setPen(QPen(ToQColor(pen), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  }
  if (Brush != brush) {
    brush = Brush;
    p.setBrush(ToQColor(brush));
  }
  // The cube's faces have four corners; only a larger polygon needs the heap.
  std::array<QPoint, 8> local;
  std::vector<QPoint> heap;
  QPoint* q = local.data();
  if (Points.size() > local.size()) {
    heap.resize(Points.size());
    q = heap.data();
  }
  QRect bounds;
  for (std::size_t k = 0; k < Points.size(); ++k) {
    q[k] = QPoint(Points[k].X, Points[k].Y);
    bounds |= QRect(q[k], QSize(1, 1));
  }
  // The pen's square ends reach a pixel past the corners.
  Cover(bounds.adjusted(-1, -1, 1, 1));
  p.drawPolygon(q, static_cast<int>(Points.size()));
}
