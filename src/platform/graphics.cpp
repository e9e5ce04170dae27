#include "graphics.h"

#include <QPen>
#include <QPoint>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

QColor ToQColor(TColor Color)
{
  return QColor(ColorRed(Color), ColorGreen(Color), ColorBlue(Color));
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
  if (QPainter* p = Painter())
    p->fillRect(QRect(QPoint(Rect.Left, Rect.Top), QPoint(Rect.Right - 1, Rect.Bottom - 1)),
                ToQColor(brush));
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
}

void TCanvas::Draw(int X, int Y, TBitmap& Graphic)
{
  if (Graphic.Empty() || &Graphic.Canvas() == this)
    return;
  const QImage& source = Graphic.Image();
  if (QPainter* p = Painter(); p && !source.isNull())
    p->drawImage(X, Y, source);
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
  image = QImage();
  if (Empty())
    return;
  QImage fresh(width, height, QImage::Format_RGB32);
  if (fresh.isNull())
    throw EOutOfResources("Not enough memory for an image of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels");
  fresh.fill(Qt::black);
  image = std::move(fresh);
}

const QImage& TBitmap::Image()
{
  canvas.End();
  return image;
}
