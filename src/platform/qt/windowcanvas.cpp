// The form's canvas on Linux: what it was last given, sent to the window's paint in
// part or whole.

#include "platform/forms.h"

#include "platform/graphics.h"
#include "platform/qt/surface.h"

void TWindowCanvas::Hold()
{
  if (shown && !shown->Empty())
    held = ImageOf(*shown);
}

void TWindowCanvas::ReleaseUnlessRemade()
{
  // Still the bitmap's own pixels: holding them on would only make the next drawing
  // copy them.
  if (!held.isNull() && shown && held.cacheKey() == ImageOf(*shown).cacheKey())
    held = QImage();
}

void TWindowCanvas::Draw(int X, int Y, TBitmap& Graphic)
{
  held = QImage();
  const QRect area = Graphic.Empty() ? QRect() : QRect(X, Y, Graphic.Width(), Graphic.Height());
  // The same bitmap in the same place: only what drawing changed on it travels.
  const bool sameImage = shown == &Graphic && shownArea == area;
  const QRect changed = ToQRect(Graphic.TakeChanged()).translated(X, Y);
  const QRect copy = sameImage ? changed : shownArea.united(area);
  shown = &Graphic;
  shownArea = area;
  lastCopy = copy & form.rect();
  if (!lastCopy.isEmpty())
    form.update(lastCopy);
}
