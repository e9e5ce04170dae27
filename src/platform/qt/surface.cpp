#include "platform/qt/surface.h"

#include "platform/graphics.h"

#include <QPen>
#include <QPoint>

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
  return static_cast<TQtSurface&>(Bitmap.Surface()).Image();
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
  return kept;
}

bool TQtSurface::Resize(int Width, int Height)
{
  painter.reset();
  if (keepReplaced && replaced.isNull())
    replaced = std::exchange(image, QImage());
  image = QImage();
  if (Width == 0 || Height == 0)
    return true;
  QImage fresh = MappedImage(Width, Height);
  if (fresh.isNull())
    return false;
  fresh.fill(Qt::black);
  image = std::move(fresh);
  return true;
}

void TQtSurface::Fill(const TRect& Rect, TColor Color)
{
  Painter().fillRect(ToQRect(Rect), ToQColor(Color));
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
  for (std::size_t k = 0; k < Points.size(); ++k)
    q[k] = QPoint(Points[k].X, Points[k].Y);
  p.drawPolygon(q, static_cast<int>(Points.size()));
}
