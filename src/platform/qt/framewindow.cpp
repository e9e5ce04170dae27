#include "platform/qt/framewindow.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace {

// The window is a little larger than what has changed so far, so that a turning cube
// moves it a few times at first and then not at all.
constexpr int Grain = 32;

QRect Grown(const QRect& R)
{
  return R.adjusted(-Grain, -Grain, Grain, Grain);
}

} // namespace

bool TFrameWindow::Applies(const QWidget& TopLevel)
{
  // For measuring, and for a desktop where a child surface misbehaves.
  static const bool widgetPath = [] {
    const char* path = std::getenv("CUBEWHIRL_FRAME_PATH");
    return path && std::strcmp(path, "widget") == 0;
  }();
  if (widgetPath)
    return false;
  const QString platform = QGuiApplication::platformName();
  return (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) &&
         TopLevel.windowHandle() && TopLevel.devicePixelRatioF() == 1.0;
}

TFrameWindow::TFrameWindow(QWidget& TopLevel, TPaint Paint)
    : QWindow(TopLevel.windowHandle()), topLevel(TopLevel), paint(std::move(Paint)),
      store(new QBackingStore(this))
{
  // Clicks and keys go to the window below, as if this one were not there.
  setFlags(Qt::Widget | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
  setSurfaceType(QSurface::RasterSurface);
}

TFrameWindow::~TFrameWindow()
{
  delete store;
}

QRegion TFrameWindow::Show(const QRect& Copy, const QRegion& Avoid)
{
  const QRect copy = Copy & topLevel.rect();
  if (copy.isEmpty())
    return {};
  if (!place.contains(copy)) {
    QRect want = Grown(copy);
    // Growing with what it held, unless that is mostly somewhere else now.
    if (const QRect both = Grown(copy | place);
        place.intersects(copy) && both.width() <= 2 * want.width() && both.height() <= 2 * want.height())
      want = both;
    want &= topLevel.rect();
    if (Avoid.intersects(want))
      want = Avoid.intersects(copy) ? QRect() : copy;
    MoveTo(want);
  }
  const QRegion inside = QRegion(copy) & place;
  if (!inside.isEmpty())
    PaintHere(inside);
  return QRegion(copy) - place;
}

void TFrameWindow::Check(const QRect& Client, const QRegion& Avoid)
{
  if (!place.isEmpty() && (!Client.contains(place) || Avoid.intersects(place)))
    Retire();
}

void TFrameWindow::Retire()
{
  MoveTo(QRect());
}

void TFrameWindow::MoveTo(const QRect& Place)
{
  if (Place == place)
    return;
  // What the top-level holds under this window is as old as the window: it paints
  // there anew before it shows again, so that no old frame flashes.
  const QRegion uncovered = QRegion(place) - Place;
  place = Place;
  if (!uncovered.isEmpty())
    topLevel.repaint(uncovered);
  if (place.isEmpty()) {
    hide();
    return;
  }
  setGeometry(place);
  if (!isVisible())
    show();
  else if (isExposed())
    PaintHere(place);
  // A Wayland subsurface's place, and a new subsurface itself, take effect when its
  // parent next commits: one pixel under it, painted again, has it commit now.
  topLevel.repaint(QRect(place.topLeft(), QSize(1, 1)));
}

void TFrameWindow::exposeEvent(QExposeEvent*)
{
  if (isExposed() && !place.isEmpty())
    PaintHere(place);
}

void TFrameWindow::resizeEvent(QResizeEvent* Event)
{
  store->resize(Event->size());
}

void TFrameWindow::PaintHere(const QRegion& Region)
{
  if (!isExposed())
    return;
  if (store->size() != place.size())
    store->resize(place.size());
  const QRegion local = Region.translated(-place.topLeft());
  store->beginPaint(local);
  {
    QPainter painter(store->paintDevice());
    painter.translate(-place.topLeft());
    paint(painter, Region);
  }
  store->endPaint();
  store->flush(local);
}
