#pragma once

// The program under test in a window of a real X server of its own, as the end-to-end
// tests of both platforms drive it: started, looked at, closed. Include after gtest:
// Xlib's macros (None, Bool) would break its headers.

#include "rest_frame.h"
#include "xharness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ProgramUnderX : public testing::Test {
protected:
  ProgramUnderX() = default;
  ProgramUnderX(int ScreenWidth, int ScreenHeight, const std::vector<std::string>& ServerOptions = {})
      : x(ScreenWidth, ScreenHeight, 24, false, ServerOptions)
  {
  }

  // A test whose X server did not start ends here, with the reason.
  void SetUp() override { ASSERT_TRUE(x.Ok()) << x.Failure(); }

  // Starts the program (through Before, a wrapper, where given) and waits for its
  // window and its first frame.
  void Launch(const std::vector<std::string>& Env, const std::vector<std::string>& Args,
              const std::vector<std::string>& Before)
  {
    program = x.StartProgram(Env, Args, Before);
    ASSERT_GT(program, 0);
    ASSERT_TRUE(Eventually([&] { return (window = x.Find("Cubewhirl")) != 0; }))
        << "the window did not appear";
    ASSERT_TRUE(Eventually([&] { return Centre() == Green; })) << "no first frame";
  }

  int Width() { return x.Attributes(window).width; }
  int Height() { return x.Attributes(window).height; }
  Rgb Pixel(int X, int Y) { return x.Pixel(window, X, Y); }
  Rgb Centre() { return Pixel(Width() / 2, Height() / 2); }

  // What the cube area shows: the window without the corner of the fields and SET,
  // whose caret blinks on its own.
  std::vector<Rgb> Frame()
  {
    std::vector<Rgb> shot = x.Shot(window);
    const int width = Width();
    for (int py = 0; py < 120; ++py)
      for (int px = std::max(width - 95, 0); px < width; ++px)
        if (const auto at = static_cast<std::size_t>(py * width + px); at < shot.size())
          shot[at] = Black;
    return shot;
  }

  // The resting cube, for a client area of this size whose top-left pixel is at
  // (Left, Top) in the window.
  void ExpectRestFrame(int W, int H, int Left = 0, int Top = 0)
  {
    for (const RestSpot& s : RestFrame(W, H))
      EXPECT_EQ(Pixel(Left + s.x, Top + s.y), s.shade == Shade::Green   ? Green
                                              : s.shade == Shade::White ? White
                                                                        : Black)
          << s.name << " at " << s.x << "," << s.y;
  }

  // The fields and the button where the layout puts them, drawn over the frame,
  // at the window's right edge.
  void ExpectControlsTopRight(int W)
  {
    for (const Spot s : {FieldFaceSpot(0, W), FieldFaceSpot(1, W), FieldFaceSpot(2, W), SetFaceSpot(W)})
      EXPECT_NE(Pixel(s.x, s.y), Black) << s.x << "," << s.y;
    EXPECT_EQ(Pixel(W - 683 + 610, 18), Black);
    EXPECT_EQ(Pixel(W - 683 + 672, 18), Black);
  }

  void CloseAndExpectExitCodeZero()
  {
    x.AskToClose(window);
    EXPECT_EQ(WaitExit(program, std::chrono::seconds(60)), std::optional<int>(0));
  }

  XSession x;
  pid_t program = -1;
  Window window = 0;
};
