// The native Windows program under Wine on a real X server: started, looked at, typed
// into and closed as a person would. Wine shows each window's client area as an X
// window of its own name, so pixels here are the client area's.

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "program_under_x.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

void EndWineServer()
{
  const pid_t pid = Spawn({"wineserver", "-k"}, {}, DevNull(), DevNull());
  if (pid > 0)
    WaitExit(pid, 60s);
}

class WindowsProgram : public ProgramUnderX {
protected:
  // Every test has a wineserver of its own, on its own X server: Wine's desktop
  // process stays on the display of the first program it served.
  WindowsProgram() { EndWineServer(); }
  ~WindowsProgram() override { EndWineServer(); }

  void Wine(const std::vector<std::string>& Args)
  {
    std::vector<std::string> command{WINE_RUN};
    command.insert(command.end(), Args.begin(), Args.end());
    const pid_t pid = Spawn(command, {"DISPLAY=" + x.DisplayName()}, DevNull(), DevNull());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(WaitExit(pid, 120s), std::optional<int>(0)) << Args.front();
  }

  // The user's decimal symbol, as Windows keeps it for the user.
  void SetDecimalSymbol(const std::string& Symbol)
  {
    Wine({"reg", "add", "HKCU\\Control Panel\\International", "/v", "sDecimal", "/t", "REG_SZ", "/d", Symbol,
          "/f"});
  }

  // Starts the program, through `start` when a show state is asked for.
  void Start(const std::string& Decimal, const std::vector<std::string>& Through = {})
  {
    ASSERT_NO_FATAL_FAILURE(SetDecimalSymbol(Decimal));
    std::vector<std::string> before{WINE_RUN};
    before.insert(before.end(), Through.begin(), Through.end());
    Launch({}, {}, before);
  }
};

TEST_F(WindowsProgram, ShowsTheRestingCubeAndTheControlsAndClosesWithExitCodeZero)
{
  ASSERT_NO_FATAL_FAILURE(Start("."));
  // The window opens at the layout's outer size, 691 x 480: the client is what the
  // system's frame leaves, its sides as wide as on Windows, its caption Wine's own.
  EXPECT_EQ(Width(), 683);
  EXPECT_GT(Height(), 400);
  EXPECT_LT(Height(), 480);
  ExpectRestFrame(Width(), Height());
  // The same columns 242 and 442 as on Linux, where the client is as wide.
  EXPECT_EQ(Pixel(242, Height() / 2), White);
  EXPECT_EQ(Pixel(442, Height() / 2), White);
  ExpectControlsTopRight(683);
  const std::vector<Rgb> still = Frame();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Frame(), still) << "the cube moved before any SET";
  CloseAndExpectExitCodeZero();
}

TEST_F(WindowsProgram, AResizeKeepsTheControlsTopRightAndTheCubeCentred)
{
  ASSERT_NO_FATAL_FAILURE(Start("."));
  x.Resize(window, 1001, 700);
  ASSERT_TRUE(Eventually([&] { return Width() == 1001 && Height() == 700; }));
  // Centre 500.5, 350: the outline on columns 400 and 600, rows 250 and 450.
  ASSERT_TRUE(Eventually([&] { return Pixel(400, 350) == White && Pixel(600, 350) == White; }));
  ExpectRestFrame(1001, 700);
  ExpectControlsTopRight(1001);
  CloseAndExpectExitCodeZero();
}

// Without a window manager, Wine maximises only windows it manages itself; those it
// shows with their frame, so the client area is found where the frame ends: the
// frame is as wide at the bottom as at the sides, and the cube's first row is black.
TEST_F(WindowsProgram, OpensMaximisedWhenStartedSo)
{
  ASSERT_NO_FATAL_FAILURE(Wine(
      {"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/t", "REG_SZ", "/d", "N", "/f"}));
  ASSERT_NO_FATAL_FAILURE(Start(".", {"start", "/wait", "/max", "/unix"}));
  Wine({"reg", "delete", "HKCU\\Software\\Wine\\X11 Driver", "/v", "Managed", "/f"});
  ASSERT_TRUE(Eventually([&] { return Width() > 1280; })) << "not maximised: " << Width();
  const int w = Width(), h = Height();
  int side = 0;
  while (side < w / 2 && Pixel(side, h / 2) != Black)
    ++side;
  int top = 0;
  while (top < h / 2 && Pixel(w / 2, top) != Black)
    ++top;
  const int clientWidth = w - 2 * side, clientHeight = h - top - side;
  EXPECT_EQ(clientWidth, 1280);
  // The square at rest around the client area's centre, and SET in the top right.
  ExpectRestFrame(clientWidth, clientHeight, side, top);
  const Spot set = SetFaceSpot(clientWidth);
  EXPECT_NE(Pixel(side + set.x, top + set.y), Black);
  EXPECT_EQ(Pixel(side + set.x - 60, top + set.y), Black);
  CloseAndExpectExitCodeZero();
}

TEST_F(WindowsProgram, SetWithTheDefaultsUnderACommaLocaleTurnsTheCube)
{
  ASSERT_NO_FATAL_FAILURE(Start(","));
  const std::vector<Rgb> still = Frame();
  ASSERT_TRUE(x.ClickSet(window));
  ASSERT_TRUE(Eventually([&] { return Frame() != still; })) << "the cube does not turn";
  const std::vector<Rgb> one = Frame();
  ASSERT_TRUE(Eventually([&] { return Frame() != one; })) << "the cube stopped";
  EXPECT_EQ(x.Find("cubewhirl"), 0u) << "a box for valid numbers";
  CloseAndExpectExitCodeZero();
}

TEST_F(WindowsProgram, ABadFieldIsAnsweredWithABoxWhileTheCubeTurnsBehindIt)
{
  ASSERT_NO_FATAL_FAILURE(Start("."));
  ASSERT_TRUE(x.TypeInField(window, 0, "0.02"));
  ASSERT_TRUE(x.TypeInField(window, 1, "0.03"));
  ASSERT_TRUE(x.TypeInField(window, 2, "-0.01"));
  const std::vector<Rgb> still = Frame();
  ASSERT_TRUE(x.ClickSet(window));
  ASSERT_TRUE(Eventually([&] { return Frame() != still; })) << "the cube does not turn";

  ASSERT_TRUE(x.TypeInField(window, 1, "0,03"));
  ASSERT_TRUE(x.ClickSet(window));
  Window box = 0;
  // The box's caption is the application title, from the executable's name.
  ASSERT_TRUE(Eventually([&] { return (box = x.Find("cubewhirl")) != 0; })) << "no message box";
  const std::vector<Rgb> behind = Frame();
  EXPECT_TRUE(Eventually([&] { return Frame() != behind; })) << "the cube stopped behind the box";

  ASSERT_TRUE(x.Xdotool({"windowfocus", "--sync", std::to_string(box)}));
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") == 0; })) << "Enter did not close the box";
  CloseAndExpectExitCodeZero();
}

// Inside the first field's frame, as a screenshot shows it.
std::vector<Rgb> FirstField(XSession& X, Window W)
{
  std::vector<Rgb> pixels;
  for (int py = 10; py < 28; ++py)
    for (int px = 621; px < 667; ++px)
      pixels.push_back(X.Pixel(W, px, py));
  return pixels;
}

bool ShowsASelection(const std::vector<Rgb>& Pixels)
{
  return std::any_of(Pixels.begin(), Pixels.end(), [](Rgb c) { return c.b > 150 && c.r < 100; });
}

// The first field has the focus when the window opens, its text selected: a digit
// typed at once (once the window has the keyboard, as a window manager gives it) is
// all the field holds, as it is after the field is cleared and the digit typed.
TEST_F(WindowsProgram, TypingAtOnceReplacesTheFirstFieldsText)
{
  ASSERT_NO_FATAL_FAILURE(Start(","));
  ASSERT_TRUE(Eventually([&] { return ShowsASelection(FirstField(x, window)); })) << "no text selected";
  ASSERT_TRUE(x.Xdotool({"windowfocus", "--sync", std::to_string(window)}));
  ASSERT_TRUE(x.Key("7"));
  std::vector<Rgb> typed;
  ASSERT_TRUE(Eventually([&] { return !ShowsASelection(typed = FirstField(x, window)); }))
      << "the key did not reach the field";
  ASSERT_TRUE(x.TypeInField(window, 0, "7"));
  // The caret blinks: the two agree once it shows as it did.
  EXPECT_TRUE(Eventually([&] { return FirstField(x, window) == typed; }))
      << "the field holds more than the digit";
  CloseAndExpectExitCodeZero();
}

TEST_F(WindowsProgram, EnterPressesAFocusedSetButNotFromAField)
{
  ASSERT_NO_FATAL_FAILURE(Start("."));
  // In a field, Enter does nothing: SET is no default button.
  ASSERT_TRUE(x.Click(window, FieldSpot(2).x, FieldSpot(2).y));
  ASSERT_TRUE(x.Key("Return"));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(x.Find("cubewhirl"), 0u) << "Enter in a field pressed SET";
  // Tab to SET, then Enter: the defaults are no numbers with a point.
  ASSERT_TRUE(x.Key("Tab"));
  ASSERT_TRUE(x.Key("Return"));
  Window box = 0;
  ASSERT_TRUE(Eventually([&] { return (box = x.Find("cubewhirl")) != 0; }))
      << "Enter on SET did not press it";
  ASSERT_TRUE(x.Xdotool({"windowfocus", "--sync", std::to_string(box)}));
  ASSERT_TRUE(x.Key("Return"));
  ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") == 0; }));
  CloseAndExpectExitCodeZero();
}

} // namespace
