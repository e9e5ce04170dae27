#include "platform/qt/framewindow.h"

#include "platform/qt/wlframes.h"
#include "platform/qt/x11frames.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// For measuring, and for a desktop where a child surface misbehaves: "widget", the
// top-level's paint; "store", the frames' window through its own Qt backing store.
bool FramePathIs(const char* Path)
{
  const char* path = std::getenv("CUBEWHIRL_FRAME_PATH");
  return path && std::strcmp(path, Path) == 0;
}

// The window is larger than what has changed so far, by a sixth of it on each side
// and at least 32 pixels, so that a turning cube seldom moves it: each move has the
// top-level commit again, and on Wayland perhaps take another buffer.
QRect Grown(const QRect& R)
{
  const int margin = std::max(32, std::max(R.width(), R.height()) / 6);
  return R.adjusted(-margin, -margin, margin, margin);
}

} // namespace

bool TFrameWindow::Applies(const QWidget& TopLevel)
{
  static const bool widgetPath = FramePathIs("widget");
  if (widgetPath)
    return false;
  const QString platform = QGuiApplication::platformName();
  return (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) &&
         TopLevel.windowHandle() && TopLevel.devicePixelRatioF() == 1.0;
}

TFrameWindow::TFrameWindow(QWidget& TopLevel, TPaint Paint, TFrameOf Frame)
    : QWindow(TopLevel.windowHandle()), topLevel(TopLevel), paint(std::move(Paint)), frame(std::move(Frame)),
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

QRegion TFrameWindow::Show(const QRect& Copy, const QRect& Drawn, const QRegion& Avoid)
{
  const QRect copy = Copy & topLevel.rect();
  if (copy.isEmpty())
    return {};
  // A whole new frame is mostly black: the window goes where it is not.
  if (const QRect drawn = copy & Drawn; !drawn.isEmpty() && !place.contains(drawn)) {
    QRect want = Grown(drawn);
    // Growing with what it held, unless that is mostly somewhere else now, or the
    // frame is a new one (a resize moved the cube): else a window resized step by
    // step would grow with every step.
    if (const QRect both = Grown(drawn | place); !topLevelPainting && place.intersects(drawn) &&
                                                 both.width() <= 2 * want.width() &&
                                                 both.height() <= 2 * want.height())
      want = both;
    want &= topLevel.rect();
    if (Avoid.intersects(want))
      want = Avoid.intersects(drawn) ? QRect() : drawn;
    MoveTo(want);
  }
  if (failed)
    return QRegion(copy);
  const QRegion inside = QRegion(copy) & place;
  if (!inside.isEmpty() && !PaintHere(inside)) {
    Fail();
    return QRegion(copy);
  }
  return QRegion(copy) - place;
}

bool TFrameWindow::ConcealForWholeFrame()
{
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    return false;
  // The top-level paints all that this window covers: nothing to paint again.
  place = QRect();
  hide();
  return true;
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
  const QRegion uncovered = topLevelPainting ? QRegion() : QRegion(place) - Place;
  place = Place;
  if (!uncovered.isEmpty())
    topLevel.repaint(uncovered);
  if (place.isEmpty()) {
    hide();
    return;
  }
  setGeometry(place);
  if (direct)
    direct->AfterWindowChanged();
  if (!isVisible())
    show();
  else if (isExposed() && !PaintHere(place))
    return Fail();
  // A Wayland subsurface's place, and a new subsurface itself, take effect when its
  // parent next commits: one pixel under it, painted again with the top-level's next
  // paint, has it commit (the repaint above did, where there was one).
  if (uncovered.isEmpty() && !topLevelPainting)
    topLevel.update(QRect(place.topLeft(), QSize(1, 1)));
}

const QImage* TFrameWindow::WaylandCommitted() const
{
  return wayland ? wayland->Committed() : nullptr;
}

bool TFrameWindow::WaylandCanDraw()
{
  return wayland && wayland->CanDraw();
}

void TFrameWindow::exposeEvent(QExposeEvent*)
{
  if (isExposed() && !place.isEmpty() && !PaintHere(place))
    Fail();
}

void TFrameWindow::Fail()
{
  failed = true;
  Retire();
}

void TFrameWindow::resizeEvent(QResizeEvent* Event)
{
  if (!direct && !wayland)
    store->resize(Event->size());
}

bool TFrameWindow::PaintHere(const QRegion& Region)
{
  if (!isExposed())
    return true;
  if (!std::exchange(directTried, true) && !FramePathIs("store")) {
    direct = TX11Frames::Make(*this);
    if (!direct)
      wayland = TWaylandFrames::Make(*this);
  }
  if (wayland) {
    if (PaintWayland(Region))
      return true;
    // No buffer of its own could be had: the backing store, from now on.
    wayland.reset();
  }
  if (direct) {
    if (PaintDirect(Region))
      return true;
    // The server could not take the frame's memory: the backing store, from now on.
    direct.reset();
  }
  if (store->size() != place.size())
    store->resize(place.size());
  const QRegion local = Region.translated(-place.topLeft());
  store->beginPaint(local);
  const bool painted = PaintOn(store->paintDevice(), Region);
  store->endPaint();
  if (painted)
    store->flush(local);
  return painted;
}

bool TFrameWindow::PaintWayland(const QRegion& Region)
{
  const QRegion changed = Region.translated(-place.topLeft());
  QRegion stale = changed;
  switch (wayland->Begin(place.size(), stale)) {
  case TWaylandFrames::TBegun::Later:
    return true;
  case TWaylandFrames::TBegun::Paint:
    return PaintOn(&wayland->Pixels(), stale.translated(place.topLeft())) && wayland->Commit(changed);
  case TWaylandFrames::TBegun::Failed:
    break;
  }
  return false;
}

bool TFrameWindow::PaintDirect(const QRegion& Region)
{
  const TFrame f = frame();
  return direct->Put(f.Surface, f.Image.translated(-place.topLeft()), Region.translated(-place.topLeft()),
                     topLevel.palette().window().color());
}

bool TFrameWindow::PrepareAside(const QRect& Drawn, const QRegion& Avoid, bool MayMove)
{
  if (failed || (!wayland && !direct) || place.isEmpty() || !isExposed())
    return false;
  const int margin = std::max(Drawn.width(), Drawn.height()) / 2;
  const QRect want = (Drawn.adjusted(-margin, -margin, margin, margin) | place) & topLevel.rect();
  if (MayMove && want != place && !Avoid.intersects(want)) {
    MoveTo(want);
    if (failed || (!wayland && !direct))
      return false;
    // A subsurface's place takes effect with its parent's commit: that one now, not
    // once the loop turns again.
    topLevel.repaint(QRect(place.topLeft(), QSize(1, 1)));
  }
  return true;
}

bool TFrameWindow::PaintAside(const QRegion& Region)
{
  if (!place.contains(Region.boundingRect()))
    return false;
  return wayland ? PaintWayland(Region) : direct && PaintDirect(Region);
}

bool TFrameWindow::PaintOn(QPaintDevice* Pixels, const QRegion& Region)
{
  QPainter painter(Pixels);
  if (!painter.isActive())
    return false;
  painter.translate(-place.topLeft());
  paint(painter, Region);
  return true;
}
