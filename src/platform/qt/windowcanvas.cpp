// The form's canvas on Linux: what it was last given, sent to the window's paint in
// part or whole.

#include "platform/forms.h"

#include "platform/graphics.h"
#include "platform/qt/forms.h"
#include "platform/qt/surface.h"

#include <QPaintEvent>
#include <QPainter>

void TWindowCanvas::Draw(int X, int Y, TBitmap& Graphic)
{
  form.Native().Draw(X, Y, Graphic);
}

void TNativeForm::Hold()
{
  if (shown && !shown->Empty())
    held = ImageOf(*shown);
}

void TNativeForm::ReleaseUnlessRemade()
{
  // Still the bitmap's own pixels: holding them on would only make the next drawing
  // copy them.
  if (!held.isNull() && shown && held.cacheKey() == ImageOf(*shown).cacheKey())
    held = QImage();
}

void TNativeForm::Draw(int X, int Y, TBitmap& Graphic)
{
  held = QImage();
  const QRect area = Graphic.Empty() ? QRect() : QRect(X, Y, Graphic.Width(), Graphic.Height());
  // The same bitmap in the same place: only what drawing changed on it travels.
  const bool sameImage = shown == &Graphic && shownArea == area;
  const QRect changed = ToQRect(Graphic.TakeChanged()).translated(X, Y);
  const QRect copy = sameImage ? changed : shownArea.united(area);
  shown = &Graphic;
  shownArea = area;
  lastCopy = copy & rect();
  if (!lastCopy.isEmpty())
    update(lastCopy);
}

void TNativeForm::paintEvent(QPaintEvent* Event)
{
  QPainter painter(this);
  const QRegion& region = Event->region();
  QRect image;
  if (shown && !shown->Empty()) {
    const QImage& pixels = held.isNull() ? ImageOf(*shown) : held;
    if (!pixels.isNull()) {
      image = shownArea;
      for (const QRect& r : region.intersected(image))
        painter.drawImage(r.topLeft(), pixels, r.translated(-image.topLeft()));
    }
  }
  for (const QRect& r : region.subtracted(image))
    painter.fillRect(r, palette().window());
}
