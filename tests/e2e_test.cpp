// The real program under a real X server: started, looked at, typed into and closed
// as a person would.

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "xharness.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// googletest builds a new fixture for each test, so the session, process id and window id don't
// carry over between tests. Start has to run before Pixel or Frame: the window id is 0 until then.
class RealProgram : public testing::Test {
protected:
  void Start(const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {})
  {
    ASSERT_TRUE(x.Ok()) << "Xvfb could not be started";
    program = x.StartProgram(env, args);
    ASSERT_GT(program, 0);
    // The capital C tells the main window from a message box, which the tests look for as
    // "cubewhirl".
    ASSERT_TRUE(Eventually([&] { return (window = x.Find("Cubewhirl")) != 0; })) << "the window did not appear";
    // 341, 223 is the middle of the 683 x 446 client area. Waiting for green there keeps a test
    // from reading pixels before the first frame is drawn.
    ASSERT_TRUE(Eventually([&] { return Pixel(341, 223) == Green; })) << "no first frame";
  }

  Rgb Pixel(int px, int py) { return x.Pixel(window, px, py); }
  std::vector<Rgb> Frame() { return x.Shot(window); }

  XSession x;
  pid_t program = -1;
  Window window = 0;
};

TEST_F(RealProgram, ShowsTheCubeAndTheControlsAndClosesWithExitCodeZero)
{
  Start();
  const XWindowAttributes a = x.Attributes(window);
  EXPECT_EQ(a.width, 683);
  EXPECT_EQ(a.height, 446);

  // The outline lies 100 from the centre 341.5, 223: the sides at 241.5 and 441.5 show on the even
  // columns 242 and 442, the top and bottom on rows 123 and 323. Columns 241 and 443 are the first
  // outside it.
  EXPECT_EQ(Pixel(242, 223), White);
  EXPECT_EQ(Pixel(442, 223), White);
  EXPECT_EQ(Pixel(341, 123), White);
  EXPECT_EQ(Pixel(341, 323), White);
  EXPECT_EQ(Pixel(241, 223), Black);
  EXPECT_EQ(Pixel(443, 223), Black);
  EXPECT_EQ(Pixel(10, 10), Black);

  // The fields and the button where the layout puts them, drawn over the frame.
  for (auto [px, py] : {std::pair{643, 18}, {643, 42}, {643, 66}, {632, 100}})
    EXPECT_NE(Pixel(px, py), Black) << px << "," << py;
  // Black on both sides of the first field, on its own row: the field ends before 672 and begins
  // after 610.
  EXPECT_EQ(Pixel(610, 18), Black);
  EXPECT_EQ(Pixel(672, 18), Black);

  x.AskToClose(window);
  // An empty optional is unequal to 0, so only an exit with code 0 passes.
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

TEST_F(RealProgram, ResizingKeepsTheControlsTopRightAndTheCubeCentred)
{
  Start();
  x.Resize(window, 1001, 700);
  // Centre 500.5, 350: the square's outline on columns 400 and 600, rows 250 and 450.
  ASSERT_TRUE(Eventually([&] { return Pixel(400, 350) == White && Pixel(600, 350) == White; }));
  EXPECT_EQ(Pixel(500, 250), White);
  EXPECT_EQ(Pixel(500, 450), White);
  EXPECT_EQ(Pixel(500, 350), Green);
  // The client area grew by 1001 - 683 = 318 columns, and the controls moved right by as much.
  // Their old place shows the black background.
  EXPECT_NE(Pixel(643 + 318, 18), Black);
  EXPECT_EQ(Pixel(643, 18), Black);
}

TEST_F(RealProgram, SetMakesTheCubeTurnAndABadFieldIsAnsweredWhileItTurns)
{
  // The C locale's decimal sign is the point, which the numbers typed below use.
  Start({"LC_ALL=C"});
  const std::vector<Rgb> still = Frame();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Frame(), still) << "the cube moved before any SET";

  ASSERT_TRUE(x.Type(window, 643, 18, "0.02"));
  ASSERT_TRUE(x.Type(window, 643, 42, "0.03"));
  ASSERT_TRUE(x.Type(window, 643, 66, "-0.01"));
  ASSERT_TRUE(x.Click(window, 632, 100));
  ASSERT_TRUE(Eventually([&] { return Frame() != still; })) << "the cube does not turn";
  // A second change is needed: the first alone could be one jump after SET and not a turning cube.
  const std::vector<Rgb> one = Frame();
  ASSERT_TRUE(Eventually([&] { return Frame() != one; }));

  ASSERT_TRUE(x.Type(window, 643, 18, "abc"));
  ASSERT_TRUE(x.Click(window, 632, 100));
  Window box = 0;
  ASSERT_TRUE(Eventually([&] { return (box = x.Find("cubewhirl")) != 0; })) << "no message box";
  const std::vector<Rgb> behind = Frame();
  EXPECT_TRUE(Eventually([&] { return Frame() != behind; })) << "the cube stopped behind the box";

  x.AskToClose(box);
  ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") == 0; })) << "the box did not close";
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

TEST_F(RealProgram, AWindowTooLargeForItsImageIsReportedOnceAndRecovers)
{
  Start();
  // At 4 bytes a pixel such an image would take 30000 x 30000 x 4 = 3,600,000,000 bytes.
  x.Resize(window, 30000, 30000);
  ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") != 0; }, 60s)) << "the failure was not reported";
  std::this_thread::sleep_for(500ms);  // fifty ticks at the failed size
  EXPECT_EQ(x.Count("cubewhirl"), 1) << "the failure was reported more than once";

  // Back to a size an image can have: the frame returns by itself.
  x.Resize(window, 683, 446);
  EXPECT_TRUE(Eventually([&] { return Pixel(341, 223) == Green && Pixel(242, 223) == White; }));
  // The box is closed only after the frame has come back, so the recovery is shown not to wait for
  // an answer.
  x.AskToClose(x.Find("cubewhirl"));
  ASSERT_TRUE(Eventually([&] { return x.Count("cubewhirl") == 0; }));
  // Time for a box that would wrongly come back to do so before the count is taken.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(x.Count("cubewhirl"), 0);
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

// Start checks two of these options itself: on the offscreen platform, or with the title Other, it
// would find no window named Cubewhirl.
TEST_F(RealProgram, TakesNothingFromTheCommandLine)
{
  // Qt's own options would change the platform, the window's size and its title.
  Start({}, {"-platform", "offscreen", "-qwindowgeometry", "200x100", "-qwindowtitle", "Other", "-reverse"});
  EXPECT_EQ(x.Attributes(window).width, 683);
  EXPECT_NE(Pixel(643, 18), Black);  // the fields still at the right, left to right
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

TEST(NoDisplay, SaysSoInOneLineAndEndsWithAnError)
{
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid =
      Spawn({ProgramPath()}, {"DISPLAY=", "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY="}, DevNull(), fds[1]);
  // The parent's copy of the write end must go, or read would never report the end of the output
  // after the child has exited.
  close(fds[1]);
  ASSERT_GT(pid, 0);
  std::string said;
  char buf[256];
  // Read to the end before waiting for the exit: a child blocked on a full pipe would never end.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  const std::optional<int> code = WaitExit(pid, 60s);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 1);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("display"), std::string::npos) << said;
}

} // namespace
