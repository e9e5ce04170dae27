#pragma once

// The frames' own child window of a top-level, and the holding of the event loop that
// their ticks go on through.

#include "main.h"
#include "platform/qt/framewindow.h"
#include "platform/qt/heldloop.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <functional>
#include <thread>

inline TFrameWindow* FramesWindowOf(QWidget& Window)
{
  if (!Window.windowHandle())
    return nullptr;
  for (QWindow* w : Window.windowHandle()->findChildren<QWindow*>())
    if (auto* f = dynamic_cast<TFrameWindow*>(w))
      return f;
  return nullptr;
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
