#include "platform/win32/surface.h"

#include "platform/graphics.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The largest image made: a quarter of the memory the program may have (physical
// memory, or the 32-bit process's address space when that is smaller), so that a
// window across any screens is drawn, and none sized by mistake ties it all up.
long long MaxImageBytes()
{
  static const long long limit = [] {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
      return 1LL << 28;
    return static_cast<long long>(std::min(status.ullTotalPhys, status.ullTotalVirtual) / 4);
  }();
  return limit;
}

COLORREF ToColorRef(TColor Color)
{
  return RGB(ColorRed(Color), ColorGreen(Color), ColorBlue(Color));
}

} // namespace

std::unique_ptr<TSurface> MakeSurface()
{
  return std::make_unique<TGdiSurface>();
}

TGdiSurface& SurfaceOf(TBitmap& Bitmap)
{
  return static_cast<TGdiSurface&>(Bitmap.Surface());
}

TGdiSurface::TGdiSurface() : dc(CreateCompatibleDC(nullptr))
{
  if (!dc)
    throw EOutOfResources("Out of system resources");
  // The stock objects whose colours are the context's: a colour is set, never made.
  initialPen = SelectObject(dc, GetStockObject(DC_PEN));
  initialBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
}

TGdiSurface::~TGdiSurface()
{
  if (pixels) {
    SelectObject(dc, initial);
    DeleteObject(pixels);
  }
  if (replaced)
    DeleteObject(replaced);
  SelectObject(dc, initialPen);
  SelectObject(dc, initialBrush);
  DeleteDC(dc);
}

std::unique_ptr<TSurface> TGdiSurface::TakeReplaced()
{
  if (!replaced)
    return nullptr;
  const HBITMAP frame = std::exchange(replaced, nullptr);
  // Without a context of its own the frame cannot be shown: the window then paints
  // its background until the next one.
  try {
    auto kept = std::make_unique<TGdiSurface>();
    kept->pixels = frame;
    kept->initial = SelectObject(kept->dc, frame);
    return kept;
  } catch (const std::exception&) {
    DeleteObject(frame);
    return nullptr;
  }
}

bool TGdiSurface::Resize(int Width, int Height)
{
  if (pixels) {
    SelectObject(dc, initial);
    if (keepReplaced && !replaced)
      replaced = pixels;
    else
      DeleteObject(pixels);
    pixels = nullptr;
  }
  if (Width == 0 || Height == 0)
    return true;
  if (static_cast<long long>(Width) * Height * 4 > MaxImageBytes())
    return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = -Height; // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // A DIB section's pixels are zero, which is black, when it is made.
  pixels = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!pixels)
    return false;
  initial = SelectObject(dc, pixels);
  return true;
}

void TGdiSurface::Fill(const TRect& Rect, TColor Color)
{
  SetDCBrushColor(dc, ToColorRef(Color));
  PatBlt(dc, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, PATCOPY);
}

void TGdiSurface::Polygon(std::span<const TPoint> Points, TColor Pen, TColor Brush)
{
  SetDCPenColor(dc, ToColorRef(Pen));
  SetDCBrushColor(dc, ToColorRef(Brush));
  // The cube's faces have four corners; only a larger polygon needs the heap.
  POINT local[8];
  std::vector<POINT> heap;
  POINT* q = local;
  if (Points.size() > std::size(local)) {
    heap.resize(Points.size());
    q = heap.data();
  }
  for (std::size_t k = 0; k < Points.size(); ++k)
    q[k] = POINT{Points[k].X, Points[k].Y};
  ::Polygon(dc, q, static_cast<int>(Points.size()));
}
