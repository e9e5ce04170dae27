// The form's canvas on Linux: the frame's pixels sent to the window's paint, or where
// the frames' own child window applies, painted into it.

#include "platform/qt/forms.h"
#include "platform/qt/framewindow.h"
#include "platform/qt/surface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

TQtForm::~TQtForm() = default;

void TQtForm::ShowFrame(const TRect& Copy, bool)
{
  const QRect copy = ToQRect(Copy);
  // Only once the window has shown a paint of its own: a Wayland subsurface made
  // before its parent is on the screen is never called back for a frame, and Qt
  // stops drawing it.
  if (!frameWindowTried && painted && windowHandle() && windowHandle()->isExposed()) {
    frameWindowTried = true;
    if (TFrameWindow::Applies(*this))
      frameWindow = std::make_unique<TFrameWindow>(
          *this, [this](QPainter& Painter, const QRegion& Region) { PaintFrame(Painter, Region); });
  }
  // A screen of another device-pixel ratio takes the frames back to the widget path.
  if (!frameWindow || !TFrameWindow::Applies(*this)) {
    if (frameWindow)
      frameWindow->Check(QRect(), QRegion());
    update(copy);
    return;
  }
  const QRegion avoid = Controls();
  frameWindow->Check(rect(), avoid);
  if (const QRegion rest = frameWindow->Show(copy, avoid); !rest.isEmpty())
    update(rest);
}

QRect TQtForm::FrameWindowPlace() const
{
  return frameWindow ? frameWindow->Place() : QRect();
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
}

void TQtForm::PaintFrame(QPainter& Painter, const QRegion& Region) const
{
  QRect image;
  if (const TSurface* frame = FramePixels()) {
    const auto& surface = static_cast<const TQtSurface&>(*frame);
    if (!surface.Image().isNull()) {
      image = ToQRect(FrameArea());
      const QRect live = surface.Live().translated(image.topLeft());
      for (const QRect& r : Region.intersected(live))
        Painter.drawImage(r.topLeft(), surface.Image(), r.translated(-image.topLeft()));
      for (const QRect& r : Region.intersected(image).subtracted(live))
        Painter.fillRect(r, Qt::black);
    }
  }
  for (const QRect& r : Region.subtracted(image))
    Painter.fillRect(r, palette().window());
}
