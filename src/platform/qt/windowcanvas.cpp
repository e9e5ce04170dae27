// The form's canvas on Linux: the frame's pixels sent to the window's paint.

#include "platform/qt/forms.h"
#include "platform/qt/surface.h"

#include <QPaintEvent>
#include <QPainter>

void TQtForm::ShowFrame(const TRect& Copy, bool)
{
  update(ToQRect(Copy));
}

void TQtForm::paintEvent(QPaintEvent* Event)
{
  QPainter painter(this);
  const QRegion& region = Event->region();
  QRect image;
  if (const TSurface* frame = FramePixels()) {
    const QImage& pixels = static_cast<const TQtSurface&>(*frame).Image();
    if (!pixels.isNull()) {
      image = ToQRect(FrameArea());
      for (const QRect& r : region.intersected(image))
        painter.drawImage(r.topLeft(), pixels, r.translated(-image.topLeft()));
    }
  }
  for (const QRect& r : region.subtracted(image))
    painter.fillRect(r, palette().window());
}
