// Bitmaps and canvases on Windows: a 32-bit top-down DIB section selected into a
// memory device context, drawn on with GDI's FillRect and Polygon.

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

TCanvas::~TCanvas()
{
  if (dc)
    DeleteDC(dc);
  if (penHandle)
    DeleteObject(penHandle);
  if (brushHandle)
    DeleteObject(brushHandle);
}

void TCanvas::SetPenColor(TColor Color)
{
  pen = Color;
  UsePen();
}

void TCanvas::SetBrushColor(TColor Color)
{
  if (Color == brush && brushHandle)
    return;
  brush = Color;
  UseBrush();
}

void TCanvas::UsePen()
{
  HPEN fresh = CreatePen(PS_SOLID, 1, ToColorRef(pen));
  if (!fresh)
    throw EOutOfResources("Out of system resources");
  if (dc)
    SelectObject(dc, fresh);
  if (penHandle)
    DeleteObject(penHandle);
  penHandle = fresh;
}

void TCanvas::UseBrush()
{
  HBRUSH fresh = CreateSolidBrush(ToColorRef(brush));
  if (!fresh)
    throw EOutOfResources("Out of system resources");
  if (dc)
    SelectObject(dc, fresh);
  if (brushHandle)
    DeleteObject(brushHandle);
  brushHandle = fresh;
}

TRect TCanvas::ClipRect() const
{
  return {0, 0, width, height};
}

bool TCanvas::Begin()
{
  if (width == 0 || height == 0)
    return false;
  if (!penHandle)
    UsePen();
  if (!brushHandle)
    UseBrush();
  return true;
}

void TCanvas::PaintRect(const TRect& Rect, TColor Color)
{
  const RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  if (Color == brush) {
    ::FillRect(dc, &r, brushHandle);
    return;
  }
  HBRUSH other = CreateSolidBrush(ToColorRef(Color));
  if (!other)
    throw EOutOfResources("Out of system resources");
  ::FillRect(dc, &r, other);
  DeleteObject(other);
}

void TCanvas::PaintPolygon(std::span<const TPoint> Points)
{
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

void TCanvas::End()
{
  GdiFlush();
}

TBitmap::TBitmap()
{
  canvas.dc = CreateCompatibleDC(nullptr);
  if (!canvas.dc)
    throw EOutOfResources("Out of system resources");
}

TBitmap::~TBitmap()
{
  if (pixels) {
    SelectObject(canvas.dc, initial);
    DeleteObject(pixels);
  }
  if (replaced)
    DeleteObject(replaced);
}

HBITMAP TBitmap::TakeReplaced()
{
  return std::exchange(replaced, nullptr);
}

bool TBitmap::HasPixels() const
{
  return pixels != nullptr;
}

void TBitmap::MakePixels()
{
  if (pixels) {
    SelectObject(canvas.dc, initial);
    if (keepReplaced && !replaced)
      replaced = pixels;
    else
      DeleteObject(pixels);
    pixels = nullptr;
  }
  canvas.width = canvas.height = 0;
  if (Empty())
    return;
  if (static_cast<long long>(width) * height * 4 > MaxImageBytes())
    TooLarge();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height; // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // A DIB section's pixels are zero, which is black, when it is made.
  HBITMAP fresh = CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!fresh)
    TooLarge();
  pixels = fresh;
  initial = SelectObject(canvas.dc, pixels);
  canvas.width = width;
  canvas.height = height;
}
