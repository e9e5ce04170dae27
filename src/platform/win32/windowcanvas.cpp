// The form's canvas on Windows: the frame's pixels copied to the client area by GDI.

#include "platform/win32/forms.h"
#include "platform/win32/surface.h"

void TWin32Form::ShowFrame(const TRect& Copy, bool Whole)
{
  if (Whole) {
    // A new place or size: the system paints it all, the frame and the background
    // around it, at once.
    const RECT both{Copy.Left, Copy.Top, Copy.Right, Copy.Bottom};
    InvalidateRect(handle, &both, FALSE);
    UpdateWindow(handle);
    return;
  }
  TSurface* frame = FramePixels();
  if (!frame)
    return;
  const TRect area = FrameArea();
  if (HDC target = GetDC(handle)) {
    BitBlt(target, Copy.Left, Copy.Top, Copy.Right - Copy.Left, Copy.Bottom - Copy.Top,
           static_cast<TGdiSurface&>(*frame).Handle(), Copy.Left - area.Left, Copy.Top - area.Top, SRCCOPY);
    ReleaseDC(handle, target);
  }
}

void TWin32Form::Paint(HDC Target, const RECT& Area)
{
  // The window's own device context keeps its clipping: what is excluded here is
  // given back, or the frames after it would not show.
  const int saved = SaveDC(Target);
  const TSurface* frame = FramePixels();
  const TRect a = FrameArea();
  const RECT shownArea{a.Left, a.Top, a.Right, a.Bottom};
  RECT image{};
  if (frame && IntersectRect(&image, &Area, &shownArea)) {
    BitBlt(Target, image.left, image.top, image.right - image.left, image.bottom - image.top,
           static_cast<const TGdiSurface&>(*frame).Handle(), image.left - shownArea.left,
           image.top - shownArea.top, SRCCOPY);
    ExcludeClipRect(Target, image.left, image.top, image.right, image.bottom);
  }
  FillRect(Target, &Area, GetSysColorBrush(COLOR_BTNFACE));
  RestoreDC(Target, saved);
}
