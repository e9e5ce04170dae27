#include "platform/qt/surface.h"

#include "platform/graphics.h"

#include <QPen>
#include <QPoint>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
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

} // namespace

// Pixels live in a mapping of their own, returned to the system the moment the last
// image over it goes (from the heap, glibc would keep each freed frame image around
// and resizing would raise the program's memory step by step), of a memory file
// where one can be had, which a display server can map too and read the frames from
// where they are drawn.
struct TQtSurface::Mapping {
  void* address;
  std::size_t length;
  int file;
  std::uint64_t serial;
  ~Mapping()
  {
    munmap(address, length);
    if (file >= 0)
      close(file);
  }
};

namespace {

void Release(void* Info)
{
  delete static_cast<std::shared_ptr<const void>*>(Info);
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

// The pixels of Live at the start of the mapping, a row after another, so that the
// memory they take is theirs and no more: at the window's width, each row the cube
// crosses would take a page or two of its own.
QImage TQtSurface::View(const QRect& Rect) const
{
  auto* held = new std::shared_ptr<const void>(memory);
  QImage view(static_cast<uchar*>(memory->address), Rect.width(), Rect.height(),
              static_cast<qsizetype>(Rect.width()) * 4, QImage::Format_RGB32, Release, held);
  if (view.isNull())
    delete held;
  return view;
}

QPainter& TQtSurface::Painter()
{
  BeforeWriting();
  if (!painter) {
    painter.emplace(&image);
    painter->translate(-live.topLeft());
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(ToQColor(pen), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(ToQColor(brush));
  }
  return *painter;
}

std::unique_ptr<TSurface> TQtSurface::TakeReplaced()
{
  if (!replaced.memory)
    return nullptr;
  auto kept = std::make_unique<TQtSurface>();
  kept->memory = std::exchange(replaced.memory, nullptr);
  kept->size = replaced.size;
  kept->image = std::exchange(replaced.image, QImage());
  kept->live = std::exchange(replaced.live, QRect());
  return kept;
}

bool TQtSurface::Resize(int Width, int Height)
{
  painter.reset();
  if (keepReplaced && !replaced.memory)
    replaced = {std::exchange(memory, nullptr), size, std::exchange(image, QImage()), live};
  memory = nullptr;
  image = QImage();
  live = QRect();
  size = QSize(Width, Height);
  if (Width == 0 || Height == 0)
    return true;
  // Mapped whole, so that a size the memory cannot hold fails here; left untouched,
  // so that the system gives it pages only where it is drawn on.
  const long long bytes = static_cast<long long>(Width) * Height * 4;
  if (bytes > MaxImageBytes())
    return false;
  const auto length = static_cast<std::size_t>(bytes);
  static std::uint64_t serials = 0;
  int file = memfd_create("cubewhirl-frame", MFD_CLOEXEC);
  if (file >= 0 && ftruncate(file, static_cast<off_t>(length)) != 0) {
    close(file);
    file = -1;
  }
  void* address = file >= 0
                      ? mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0)
                      : mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) {
    if (file >= 0)
      close(file);
    return false;
  }
  memory = std::shared_ptr<const Mapping>(new Mapping{address, length, file, ++serials});
  return true;
}

void TQtSurface::Cover(const QRect& Rect)
{
  const QRect want = Rect & QRect(QPoint(), size);
  if (!memory || want.isEmpty() || live.contains(want))
    return;
  // A little more than asked, so that a turning cube grows it a few times only.
  constexpr int Margin = 32;
  const QRect grown = (live | want.adjusted(-Margin, -Margin, Margin, Margin)) & QRect(QPoint(), size);
  painter.reset();
  BeforeWriting();
  // Each row to its place in the wider rows, the last first: a row's new place lies
  // at or after its old one and before the next row's new one.
  auto* bytes = static_cast<uchar*>(memory->address);
  const auto from = static_cast<std::size_t>(live.width()) * 4;
  const auto to = static_cast<std::size_t>(grown.width()) * 4;
  const auto left = static_cast<std::size_t>(std::max(live.x() - grown.x(), 0)) * 4;
  const auto top = static_cast<std::size_t>(std::max(live.y() - grown.y(), 0));
  if (!live.isEmpty())
    for (std::size_t y = static_cast<std::size_t>(live.height()); y-- > 0;)
      std::memmove(bytes + (y + top) * to + left, bytes + y * from, from);
  const QRegion fresh = QRegion(grown) - QRegion(live);
  image = View(grown);
  live = grown;
  QPainter& p = Painter();
  for (const QRect& r : fresh)
    p.fillRect(r, Qt::black);
}

const QImage& TQtSurface::Whole()
{
  Cover(QRect(QPoint(), size));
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
  if (const QRect inside = r & live; !inside.isEmpty())
    Painter().fillRect(inside, ToQColor(Color));
}

void TQtSurface::Polygon(std::span<const TPoint> Points, TColor Pen, TColor Brush)
{
  if (Pen != pen) {
    pen = Pen;
    if (painter)
      painter->setPen(QPen(ToQColor(pen), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  }
  if (Brush != brush) {
    brush = Brush;
    if (painter)
      painter->setBrush(ToQColor(brush));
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
  if (bounds.adjusted(-1, -1, 1, 1).intersects(live))
    Painter().drawPolygon(q, static_cast<int>(Points.size()));
}

std::span<const std::byte> TQtSurface::Memory() const
{
  if (!memory)
    return {};
  return {static_cast<const std::byte*>(memory->address), memory->length};
}

std::optional<TQtSurface::TShared> TQtSurface::Shared() const
{
  if (!memory || memory->file < 0)
    return std::nullopt;
  return TShared{memory->file, memory->length, memory->serial};
}

void TQtSurface::BeforeWriting()
{
  if (beforeWriting)
    std::exchange(beforeWriting, nullptr)();
}
