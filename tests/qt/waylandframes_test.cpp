// On a Wayland compositor (weston, with_weston.sh): the frames' subsurface gets
// buffers of the program's own, brought up to date only where they differ from the
// frame, and each one the compositor is given holds the frame of its tick, the cube
// turning at speeds that change and the window resized under it. That Qt 6.4 gives
// the subsurface's wl_surface at all is what the first check says.

#include "animation.h"
#include "frame_pixels.h"
#include "main.h"
#include "platform/qt/forms.h"
#include "platform/qt/controls.h"
#include "frameswindow.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace {

// Where the frames' window lies, the pixels the compositor was last given are the
// frame's (and the background's past the frame's image): nothing left of an earlier
// frame, nothing missing of this one. Null: a change is owed to the next frame.
const QImage* Given(QWidget& Window)
{
  const TFrameWindow* f = FramesWindowOf(Window);
  return f ? f->WaylandCommitted() : nullptr;
}

bool HoldsTheFrame(QWidget& Window, std::vector<std::uint32_t>& Frame, std::string& Why)
{
  const TFrameWindow* f = FramesWindowOf(Window);
  const QImage* given = Given(Window);
  if (!f || !given) {
    Why = "no buffer of its own given";
    return false;
  }
  const QRect place = f->Place();
  if (given->size() != place.size()) {
    Why = "a buffer of another size";
    return false;
  }
  return AreTheFrame(
      Window, place, [&](int Y) { return reinterpret_cast<const std::uint32_t*>(given->constScanLine(Y)); },
      Frame, Why);
}

// The program's window, shown on the compositor.
class WaylandFrames : public testing::Test {
protected:
  void SetUp() override
  {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
      GTEST_SKIP() << "the frames' own buffers are Wayland's";
    ResetAnimation();
    program.emplace();
    WidgetOf(program->Native()).show();
  }

  std::optional<TForm1> program;
};

TEST_F(WaylandFrames, EachBufferTheCompositorIsGivenHoldsTheFrameOfItsTick)
{
  TForm1& form = *program;
  QWidget& window = WidgetOf(form.Native());
  TimerOf(form.Timer1->Native()).stop(); // the test makes the ticks
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  std::mt19937 random(20270103);
  std::uniform_real_distribution<float> speed(-0.08f, 0.08f);
  std::vector<std::uint32_t> frame;
  std::string why;
  int compared = 0;
  for (int tick = 0; tick < 900; ++tick) {
    if (tick % 150 == 0) {
      SpeedX = speed(random);
      SpeedY = speed(random);
      SpeedZ = speed(random);
    }
    // Larger, where the frames' window moves with the cube's centre; so small that it
    // goes, the cube meeting the controls, and comes back on a surface Qt makes anew;
    // smaller again.
    const std::map<int, QSize> sizes = {
        {300, {900, 620}}, {450, {400, 300}}, {500, {900, 620}}, {650, {700, 450}}};
    if (const auto size = sizes.find(tick); size != sizes.end())
      window.resize(size->second);
    // Mostly each tick waits for a buffer the compositor has given back; the first
    // hundred come one after the other, as fast as they go, so that a busy compositor
    // leaves some with none, which the next tick makes up for.
    if (TFrameWindow* f = FramesWindowOf(window); f && tick >= 100 && !f->Place().isEmpty()) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return f->WaylandCanDraw(); }, 10000)) << "tick " << tick;
    }
    form.Timer1Timer(form.Timer1);
    QCoreApplication::processEvents();
    if (tick >= 450 && tick < 500)
      continue;
    // The first frame, and one of a new size, come with the window's own paint.
    if (tick < 2 || sizes.count(tick)) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return HoldsTheFrame(window, frame, why); }, 10000))
          << "tick " << tick << ": " << why;
      continue;
    }
    if (tick < 100 && !Given(window))
      continue;
    ASSERT_TRUE(HoldsTheFrame(window, frame, why)) << "tick " << tick << ": " << why;
    ++compared;
  }
  EXPECT_GE(compared, 700) << "too few ticks compared";
}

// While the event loop is held (Qt's own read of a Wayland clipboard), the ticks go
// on on a thread of their own, and the last buffer the compositor was given holds the
// frame of the last of them: the frames' window grown first, as it cannot move then.
TEST_F(WaylandFrames, WhileTheLoopIsHeldTheTicksGoOnThroughTheFramesOwnBuffers)
{
  QWidget& window = WidgetOf(program->Native());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Given(window) != nullptr; }, 10000))
      << "no buffer of its own given";
  std::vector<std::uint32_t> frame;
  std::string why;
  for (const float speed : HeldSpeeds) {
    TurnAt(speed);
    // Until the last tick of a hold found a buffer free (else the change is owed to
    // the next tick).
    ASSERT_TRUE(HoldUntilTicksCome([&] { return Given(window) != nullptr; }))
        << "no tick while the loop was held";
    ASSERT_TRUE(HoldsTheFrame(window, frame, why)) << "at " << speed << ": " << why;
    // The loop's own ticks again, between holds.
    QTest::qWait(50);
  }
}

// Within Qt's event code, Qt sends what the work made on the same thread, on Wayland
// all at once into a pipe the other program drains: the ticks go on aside meanwhile.
TEST_F(WaylandFrames, WithinQtsEventCodeTheTicksGoOnPastTheWorkUntilTheLoopDeliversAnEvent)
{
  QWidget& window = WidgetOf(program->Native());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Given(window) != nullptr; }, 10000))
      << "no buffer of its own given";
  TurnAt(HeldSpeeds[0]);
  std::string why;
  EXPECT_TRUE(TicksGoOnPastTheWorkUntilAnEvent(program->Native(), why)) << why;
}

} // namespace
