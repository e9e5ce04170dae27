#include "graphics.h"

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

TRect Union(const TRect& A, const TRect& B)
{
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

void TCanvas::Touch(const TRect& Rect, bool Black)
{
  const TRect r = Intersection(Rect, ClipRect());
  sinceShown = Union(sinceShown, r);
  if (!Black)
    sinceBlack = Union(sinceBlack, r);
}

QPainter* TCanvas::Painter()
{
  if (image.isNull())
    return nullptr;
  if (!painter) {
    painter.emplace(&image);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(ToQColor(pen), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(ToQColor(brush));
  }
  return &*painter;
}

void TCanvas::End()
{
  painter.reset();
}

void TCanvas::SetPenColor(TColor Color)
{
  pen = Color;
  if (painter)
    painter->setPen(QPen(ToQColor(pen), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
}

void TCanvas::SetBrushColor(TColor Color)
{
  brush = Color;
  if (painter)
    painter->setBrush(ToQColor(brush));
}

TRect TCanvas::ClipRect() const
{
  if (image.isNull())
    return {0, 0, 0, 0};
  return {0, 0, image.width(), image.height()};
}

void TCanvas::FillRect(const TRect& Rect)
{
  if (Rect.IsEmpty())
    return;
  QPainter* p = Painter();
  if (!p)
    return;
  if (brush != clBlack) {
    p->fillRect(ToQRect(Rect), ToQColor(brush));
    Touch(Rect);
    return;
  }
  const TRect r = Intersection(Rect, ClipRect());
  const TRect drawn = Intersection(r, sinceBlack);
  if (!drawn.IsEmpty()) {
    p->fillRect(ToQRect(drawn), Qt::black);
    Touch(drawn, true);
  }
  if (Contains(r, sinceBlack))
    sinceBlack = {};
}

void TCanvas::Polygon(std::span<const TPoint> Points)
{
  QPainter* p = Painter();
  if (!p || Points.empty())
    return;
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
  p->drawPolygon(q, static_cast<int>(Points.size()));
  Touch(PolygonBounds(Points));
}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap()
{
  canvas.End();
}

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
  if (NewWidth == width && NewHeight == height && (Empty() || !image.isNull()))
    return;
  width = NewWidth;
  height = NewHeight;
  Reallocate();
}

void TBitmap::Reallocate()
{
  canvas.End();
  canvas.sinceBlack = {};
  canvas.sinceShown = {};
  image = QImage();
  if (Empty())
    return;
  QImage fresh = MappedImage(width, height);
  if (fresh.isNull())
    throw EOutOfResources("The image of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is too large for this machine's memory");
  fresh.fill(Qt::black);
  image = std::move(fresh);
  canvas.sinceShown = canvas.ClipRect();
}

TRect TBitmap::TakeChanged()
{
  return std::exchange(canvas.sinceShown, TRect{});
}

const QImage& TBitmap::Image()
{
  canvas.End();
  return image;
}
