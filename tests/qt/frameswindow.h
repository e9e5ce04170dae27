#pragma once

// The frames' own child window of a top-level, and the holding of the event loop that
// their ticks go on through.

#include "frame_pixels.h"
#include "main.h"
#include "platform/qt/controls.h"
#include "platform/qt/framewindow.h"
#include "platform/qt/heldloop.h"
#include "scene.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

inline TFrameWindow* FramesWindowOf(QWidget& Window)
{
  if (!Window.windowHandle())
    return nullptr;
  for (QWindow* w : Window.windowHandle()->findChildren<QWindow*>())
    if (auto* f = dynamic_cast<TFrameWindow*>(w))
      return f;
  return nullptr;
}

// Whether the pixels of the frames' window (Row(y) gives each row's) are the frame's
// where it lies, and the background's past the frame's image. Why: the first that is
// not.
inline bool AreTheFrame(QWidget& Window, QRect Place, const std::function<const std::uint32_t*(int)>& Row,
                        std::vector<std::uint32_t>& Frame, std::string& Why)
{
  ReadFramePixels(*BackBuffer, Frame);
  const int width = BackBuffer->Width(), height = BackBuffer->Height();
  const std::uint32_t background = Window.palette().window().color().rgb() & 0xffffffu;
  for (int y = 0; y < Place.height(); ++y) {
    const std::uint32_t* row = Row(y);
    for (int x = 0; x < Place.width(); ++x) {
      const int fx = Place.x() + x, fy = Place.y() + y;
      const std::uint32_t want =
          fx < width && fy < height ? Frame[static_cast<std::size_t>(fy * width + fx)] : background;
      if ((row[x] & 0xffffffu) != want) {
        Why = "pixel " + std::to_string(fx) + "," + std::to_string(fy);
        return false;
      }
    }
  }
  return true;
}

// The speeds the hold tests turn the cube at, one after the other, each from the
// angles the last left.
constexpr float HeldSpeeds[] = {0.05f, -0.07f, 0.03f};
inline void TurnAt(float Speed)
{
  SpeedX = Speed;
  SpeedY = Speed / 2;
  SpeedZ = -Speed;
}

// Holds the loop for a little at a time until ticks have come within a hold, and
// After says yes once it has ended: how soon a busy machine runs the ticking thread is
// not a test's business. Between holds the loop turns (a whole frame's paint may be
// waited for). False where none came in 400 holds.
inline bool HoldUntilTicksCome(const std::function<bool()>& After = [] { return true; })
{
  for (int hold = 0; hold < 400; ++hold) {
    QCoreApplication::processEvents();
    const float angle = AngleZ;
    HoldTheLoop([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    if (AngleZ != angle && After())
      return true;
  }
  return false;
}

// Work held within Qt's event code, which Qt follows on the same thread with its own
// sending of what the work made (this thread handles no event meanwhile): the ticks go
// on past the work, and end as the loop delivers its next event, before it arrives.
// Counted by a timer of the test's own on the form. Why: what did not hold.
inline bool TicksGoOnPastTheWorkUntilAnEvent(TNativeForm& Form, std::string& Why)
{
  std::atomic<int> ticks{0};
  const std::unique_ptr<TQtTimer> timer(&TimerOf(*Form.MakeTimer(10, [&] { ++ticks; })));
  for (int hold = 0; hold < 400; ++hold) {
    QCoreApplication::processEvents();
    // Only a hold that ticks aside: one with a whole frame yet to paint does not.
    int atWorkStart = 0, atWorkEnd = 0;
    HoldTheLoop(
        [&] {
          atWorkStart = ticks;
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          atWorkEnd = ticks;
        },
        THeld::WithinQtsEventCode);
    if (atWorkEnd == atWorkStart)
      continue;
    for (int wait = 0; wait < 400 && ticks == atWorkEnd; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ticks == atWorkEnd) {
      Why = "no tick after the work, within Qt's event code";
      return false;
    }
    QObject any;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&any, &event);
    const int ended = ticks;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (ticks != ended) {
      Why = "the ticks went on aside after an event";
      return false;
    }
    return true;
  }
  Why = "no tick while the loop was held";
  return false;
}
