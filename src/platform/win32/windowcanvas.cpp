// The form's canvas on Windows: what it was last given, copied to the client area
// by GDI, in part or whole.

#include "platform/forms.h"

#include "platform/graphics.h"
#include "platform/win32/forms.h"
#include "platform/win32/surface.h"

void TWindowCanvas::Draw(int X, int Y, TBitmap& Graphic)
{
  form.Native().Draw(X, Y, Graphic);
}

void TNativeForm::Draw(int X, int Y, TBitmap& Graphic)
{
  DropHeld();
  const RECT area = Graphic.Empty() ? RECT{} : RECT{X, Y, X + Graphic.Width(), Y + Graphic.Height()};
  const bool sameImage = shown == &Graphic && EqualRect(&shownArea, &area);
  const TRect changed = Graphic.TakeChanged();
  const RECT previous = shownArea;
  shown = &Graphic;
  shownArea = area;
  if (!sameImage) {
    // A new place or size: the system paints it all, the frame and the background
    // around it, at once.
    RECT both;
    UnionRect(&both, &previous, &area);
    InvalidateRect(handle, &both, FALSE);
    UpdateWindow(handle);
    return;
  }
  if (changed.IsEmpty())
    return;
  const RECT copy{changed.Left + X, changed.Top + Y, changed.Right + X, changed.Bottom + Y};
  if (HDC target = GetDC(handle)) {
    BitBlt(target, copy.left, copy.top, copy.right - copy.left, copy.bottom - copy.top,
           SurfaceOf(Graphic).Handle(), changed.Left, changed.Top, SRCCOPY);
    ReleaseDC(handle, target);
  }
}

void TNativeForm::Hold()
{
  DropHeld();
  if (shown)
    SurfaceOf(*shown).KeepReplaced(true);
}

void TNativeForm::ReleaseUnlessRemade()
{
  if (!shown)
    return;
  SurfaceOf(*shown).KeepReplaced(false);
  // Remade: the frame it had is what the window goes on showing.
  if (HBITMAP frame = SurfaceOf(*shown).TakeReplaced()) {
    held = CreateCompatibleDC(nullptr);
    if (!held) {
      DeleteObject(frame);
      return;
    }
    heldPixels = frame;
    heldInitial = SelectObject(held, heldPixels);
  }
}

void TNativeForm::DropHeld()
{
  if (held) {
    SelectObject(held, heldInitial);
    DeleteDC(held);
  }
  if (heldPixels)
    DeleteObject(heldPixels);
  held = nullptr;
  heldPixels = nullptr;
}

void TNativeForm::Paint(HDC Target, const RECT& Area)
{
  // The window's own device context keeps its clipping: what is excluded here is
  // given back, or the frames after it would not show.
  const int saved = SaveDC(Target);
  RECT image{};
  if (shown && !shown->Empty() && IntersectRect(&image, &Area, &shownArea)) {
    HDC source = held ? held : SurfaceOf(*shown).Handle();
    BitBlt(Target, image.left, image.top, image.right - image.left, image.bottom - image.top, source,
           image.left - shownArea.left, image.top - shownArea.top, SRCCOPY);
    ExcludeClipRect(Target, image.left, image.top, image.right, image.bottom);
  }
  FillRect(Target, &Area, GetSysColorBrush(COLOR_BTNFACE));
  RestoreDC(Target, saved);
}
