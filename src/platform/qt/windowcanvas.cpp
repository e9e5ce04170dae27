// The form's canvas on Linux: the frame's pixels sent to the window's paint, or where
// the frames' own child window applies, painted into it.

#include "platform/errors.h"
#include "platform/qt/controls.h"
#include "platform/qt/forms.h"
#include "platform/qt/framewindow.h"
#include "platform/qt/surface.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

TQtForm::~TQtForm()
{
  EndAside();
  SetLoopHolder({});
}

void TQtForm::ShowFrame(const TRect& Copy, bool Whole)
{
  if (TickingAside())
    return ShowAside(ToQRect(Copy), Whole);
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

// The ticking thread, and what ends it.
struct TQtForm::TAside : QObject {
  explicit TAside(TQtForm& F) : form(F) {}
  // The loop delivers an event: the ticks aside end before it arrives.
  bool eventFilter(QObject*, QEvent*) override
  {
    form.EndAside(true);
    return false;
  }
  TQtForm& form;
  std::vector<TQtTimer*> ticking;
  std::mutex m;
  std::condition_variable wake;
  bool done = false;
  std::thread ticker;
};

void TQtForm::TAsideDelete::operator()(TAside* Aside) const
{
  delete Aside;
}

void TQtForm::HoldLoop(const THeldWork& Work, THeld Where)
{
  EndAside();
  std::vector<TQtTimer*> ticking;
  for (TQtTimer* t : findChildren<TQtTimer*>(Qt::FindDirectChildrenOnly))
    if (t->isActive())
      ticking.push_back(t);
  QRect drawn;
  if (const TSurface* frame = FramePixels())
    drawn = static_cast<const TQtSurface&>(*frame).Live().translated(ToQRect(FrameArea()).topLeft());
  if (ticking.empty() || !frameWindow || !wholePending.isEmpty() || !TFrameWindow::Applies(*this) ||
      !frameWindow->PrepareAside(drawn, Controls(), Where == THeld::FromAnEvent)) {
    if (frameWindow && frameWindow->Failed())
      frameWindow.reset();
    return Work();
  }
  try {
    aside.reset(new TAside(*this));
    aside->ticking = std::move(ticking);
    paintingAside = true;
    aside->ticker = std::thread([a = aside.get()] {
      const TTickingAside ticks;
      try {
        using Clock = std::chrono::steady_clock;
        std::vector<Clock::time_point> due;
        for (const TQtTimer* t : a->ticking)
          due.push_back(Clock::now() + std::chrono::milliseconds(t->interval()));
        std::unique_lock lock(a->m);
        while (!ReportedAside()) {
          const auto next = std::min_element(due.begin(), due.end());
          if (a->wake.wait_until(lock, *next, [&] { return a->done; }))
            break;
          const std::size_t k = static_cast<std::size_t>(next - due.begin());
          a->ticking[k]->Tick();
          // As a timer of Qt's: a tick that came late is not made up for.
          const auto interval = std::chrono::milliseconds(a->ticking[k]->interval());
          if ((*next += interval) <= Clock::now())
            *next = Clock::now() + interval;
        }
      } catch (...) {
        // No memory for the ticks' own bookkeeping: they wait for the loop.
      }
    });
  } catch (...) {
    // No memory or no thread to tick on.
    aside.reset();
    paintingAside = false;
    return Work();
  }
  try {
    Work();
  } catch (...) {
    EndAside();
    throw;
  }
  // Qt goes on to send what the work made, on this thread: on Wayland, all of it at
  // once into a pipe that the other program drains at its own pace.
  if (Where == THeld::WithinQtsEventCode)
    qApp->installEventFilter(aside.get());
  else
    EndAside();
}

void TQtForm::EndAside(bool Posting)
{
  if (!aside)
    return;
  qApp->removeEventFilter(aside.get());
  {
    const std::lock_guard lock(aside->m);
    aside->done = true;
  }
  aside->wake.notify_one();
  aside->ticker.join();
  // The next tick a whole interval on, not at once for those the loop missed.
  for (TQtTimer* t : aside->ticking)
    t->start();
  aside.reset();
  paintingAside = false;
  const auto show = [this, owed = std::exchange(owedAside, QRegion()), report = TakeReportAside()] {
    if (!owed.isEmpty() && frameWindow)
      ShowInFrameWindow(owed.boundingRect(), false);
    if (report)
      ShowErrorReport(*report);
  };
  if (Posting)
    QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
  else
    show();
}

// On the thread that ticks while the loop is held: what can be shown through the
// frames' window is, all that is owed at once, so that the screen never mixes frames.
void TQtForm::ShowAside(const QRect& Copy, bool Whole)
{
  owedAside |= Copy;
  if (!Whole && paintingAside && frameWindow->PaintAside(owedAside))
    owedAside = QRegion();
  else if (Whole)
    paintingAside = false;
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
