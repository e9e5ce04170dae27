// On X (with_xvfb.sh): while the event loop is held (a large offer of the field's
// being made inside Qt's event code), the ticks go on on a thread of their own, and
// their frames are put into the frames' window on the program's own X connection:
// what the window shows then is the frame of the last of them. Within Qt's event code
// they go on past the work, until the loop delivers its next event.

#include "animation.h"
#include "frame_pixels.h"
#include "main.h"
#include "platform/qt/controls.h"
#include "platform/qt/forms.h"
#include "frameswindow.h"
#include "scene.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Whether the frames' window shows the frame (and the background past its image),
// read on a connection of the test's own.
bool ShowsTheFrame(xcb_connection_t* C, QWidget& Window, std::vector<std::uint32_t>& Frame, std::string& Why)
{
  TFrameWindow* f = FramesWindowOf(Window);
  if (!f || f->Place().isEmpty()) {
    Why = "no frames' window";
    return false;
  }
  const QRect place = f->Place();
  const auto id = static_cast<xcb_window_t>(f->winId());
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
      xcb_get_image_reply(C,
                          xcb_get_image(C, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0,
                                        static_cast<std::uint16_t>(place.width()),
                                        static_cast<std::uint16_t>(place.height()), ~0u),
                          nullptr),
      &std::free);
  if (!image) {
    Why = "no pixels from the window";
    return false;
  }
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
  return AreTheFrame(
      Window, place, [&](int Y) { return pixels + Y * place.width(); }, Frame, Why);
}

// The program's window on X, once its frames have a window of their own.
class X11Frames : public testing::Test {
protected:
  void SetUp() override
  {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      GTEST_SKIP() << "the frames' own X connection is X11's";
    ResetAnimation();
    form.emplace();
    QWidget& window = WidgetOf(form->Native());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return FramesWindowOf(window) && !FramesWindowOf(window)->Place().isEmpty(); }, 10000))
        << "no frames' window";
  }

  std::optional<TForm1> form;
};

TEST_F(X11Frames, WhileTheLoopIsHeldTheTicksGoOnThroughTheProgramsOwnConnection)
{
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr),
                                                                 &xcb_disconnect);
  ASSERT_EQ(xcb_connection_has_error(c.get()), 0);
  QWidget& window = WidgetOf(form->Native());
  TQtTimer& timer = TimerOf(form->Timer1->Native());
  std::vector<std::uint32_t> frame;
  std::string why;
  for (const float speed : HeldSpeeds) {
    TurnAt(speed);
    ASSERT_TRUE(HoldUntilTicksCome()) << "no tick while the loop was held";
    // No tick of the loop's own from here until the window is read: what it shows
    // came from the ticks aside.
    timer.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ShowsTheFrame(c.get(), window, frame, why); }, 10000))
        << "at " << speed << ": " << why;
    timer.start();
    QTest::qWait(50);
  }
}

TEST_F(X11Frames, WithinQtsEventCodeTheTicksGoOnPastTheWorkUntilTheLoopDeliversAnEvent)
{
  TurnAt(HeldSpeeds[0]);
  std::string why;
  EXPECT_TRUE(TicksGoOnPastTheWorkUntilAnEvent(form->Native(), why)) << why;
}

} // namespace
