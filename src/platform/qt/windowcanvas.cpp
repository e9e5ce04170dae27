// The form's canvas on Linux: the frame's pixels sent to the window's paint, or where
// the frames' own child window applies, painted into it.

#include "platform/qt/forms.h"
#include "platform/qt/framewindow.h"
#include "platform/qt/surface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <utility>

TQtForm::~TQtForm() = default;

void TQtForm::ShowFrame(const TRect& Copy, bool Whole)
{
  const QRect copy = ToQRect(Copy);
  // Only once the window has shown a paint of its own: a Wayland subsurface made
  // before its parent is on the screen is never called back for a frame, and Qt
  // stops drawing it.
  if (!frameWindowTried && painted && windowHandle() && windowHandle()->isExposed()) {
    frameWindowTried = true;
    if (TFrameWindow::Applies(*this))
      frameWindow = std::make_unique<TFrameWindow>(
          *this, [this](QPainter& Painter, const QRegion& Region) { PaintFrame(Painter, Region); },
          [this] {
            return TFrameWindow::TFrame{static_cast<TQtSurface*>(FramePixels()), ToQRect(FrameArea())};
          });
  }
  // A screen of another device-pixel ratio takes the frames back to the widget path.
  if (!frameWindow || !TFrameWindow::Applies(*this)) {
    if (frameWindow)
      frameWindow->Check(QRect(), QRegion());
    update(copy);
    return;
  }
  // A frame moved or of a new size (a resize) shows at once, whole: the top-level
  // paints it all, and the frames' window takes its part within that same paint, as
  // it does of the frames that come before that paint.
  if (Whole || !wholePending.isEmpty()) {
    update(copy);
    wholePending |= copy;
    return;
  }
  ShowInFrameWindow(copy, false);
}

void TQtForm::ShowInFrameWindow(const QRect& Copy, bool InPaint)
{
  const QRegion avoid = Controls();
  frameWindow->SetTopLevelPainting(InPaint);
  frameWindow->Check(rect(), avoid);
  QRect drawn;
  if (const TSurface* frame = FramePixels())
    drawn = static_cast<const TQtSurface&>(*frame).Live().translated(ToQRect(FrameArea()).topLeft());
  const QRegion rest = frameWindow->Show(Copy, drawn, avoid);
  frameWindow->SetTopLevelPainting(false);
  if (!rest.isEmpty() && !InPaint)
    update(rest);
  if (frameWindow->Failed())
    frameWindow.reset();
}

QRegion TQtForm::Controls() const
{
  QRegion controls;
  for (const QObject* child : children())
    if (const auto* w = qobject_cast<const QWidget*>(child); w && w->isVisible())
      controls += w->geometry();
  return controls;
}

void TQtForm::paintEvent(QPaintEvent* Event)
{
  QPainter painter(this);
  PaintFrame(painter, Event->region());
  painted = true;
  if (const QRect whole = std::exchange(wholePending, QRect());
      !whole.isEmpty() && frameWindow && TFrameWindow::Applies(*this) && !frameWindow->ConcealForWholeFrame())
    ShowInFrameWindow(whole, true);
}

void TQtForm::PaintFrame(QPainter& Painter, const QRegion& Region) const
{
  QRect image;
  if (const TSurface* frame = FramePixels()) {
    const auto& surface = static_cast<const TQtSurface&>(*frame);
    if (surface.HasPixels()) {
      image = ToQRect(FrameArea());
      const QRect live = surface.Live().translated(image.topLeft());
      for (const QRect& r : Region.intersected(live))
        Painter.drawImage(r.topLeft(), surface.Image(), r.translated(-live.topLeft()));
      for (const QRect& r : Region.intersected(image).subtracted(live))
        Painter.fillRect(r, Qt::black);
    }
  }
  for (const QRect& r : Region.subtracted(image))
    Painter.fillRect(r, palette().window());
}
