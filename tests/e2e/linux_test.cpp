// The real program under a real X server: started, looked at, typed into and closed
// as a person would.

#include "rows.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "program_under_x.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using rows::PrintTo;

using namespace std::chrono_literals;

class RealProgram : public ProgramUnderX {
protected:
  using ProgramUnderX::ProgramUnderX;

  void Start(const std::vector<std::string>& env = {}, const std::vector<std::string>& args = {},
             const std::vector<std::string>& before = {})
  {
    Launch(env, args, before);
  }
};

TEST_F(RealProgram, ShowsTheCubeAndTheControlsAndClosesWithExitCodeZero)
{
  Start();
  const XWindowAttributes a = x.Attributes(window);
  EXPECT_EQ(a.width, 683);
  EXPECT_EQ(a.height, 446);

  ExpectRestFrame(683, 446);
  ExpectControlsTopRight(683);
  CloseAndExpectExitCodeZero();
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
  EXPECT_NE(Pixel(FieldSpot(0, 1001).x, FieldSpot(0).y), Black);
  EXPECT_EQ(Pixel(FieldSpot(0).x, FieldSpot(0).y), Black);
}

TEST_F(RealProgram, SetMakesTheCubeTurnAndABadFieldIsAnsweredWhileItTurns)
{
  Start({"LC_ALL=C"});
  const std::vector<Rgb> still = Frame();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Frame(), still) << "the cube moved before any SET";

  ASSERT_TRUE(x.TypeInField(window, 0, "0.02"));
  ASSERT_TRUE(x.TypeInField(window, 1, "0.03"));
  ASSERT_TRUE(x.TypeInField(window, 2, "-0.01"));
  ASSERT_TRUE(x.ClickSet(window));
  ASSERT_TRUE(Eventually([&] { return Frame() != still; })) << "the cube does not turn";
  const std::vector<Rgb> one = Frame();
  ASSERT_TRUE(Eventually([&] { return Frame() != one; }));

  ASSERT_TRUE(x.TypeInField(window, 0, "abc"));
  ASSERT_TRUE(x.ClickSet(window));
  Window box = 0;
  ASSERT_TRUE(Eventually([&] { return (box = x.Find("cubewhirl")) != 0; })) << "no message box";
  const std::vector<Rgb> behind = Frame();
  EXPECT_TRUE(Eventually([&] { return Frame() != behind; })) << "the cube stopped behind the box";

  x.AskToClose(box);
  ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") == 0; })) << "the box did not close";
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

// A paste from a program that never answers: the cube turns on while it waits, and
// a termination signal ends the program under it, with exit code 0. (A close waits
// for the paste to give up, 5 s, as behind a line edit's paste.)
TEST_F(RealProgram, TheCubeTurnsWhileAPasteWaitsAndASignalEndsItUnderIt)
{
  Start({"LC_ALL=C"});
  for (int row = 0; row < 3; ++row)
    ASSERT_TRUE(x.TypeInField(window, row, "0.01"));
  ASSERT_TRUE(x.ClickSet(window));
  const std::string asked = testing::TempDir() + "cubewhirl-paste-asked-" + std::to_string(getpid());
  std::remove(asked.c_str());
  const pid_t owner = Spawn({CLIPBOARD_OWNER, "--silent", asked}, {"DISPLAY=" + x.DisplayName()});
  ASSERT_GT(owner, 0);
  const Atom clipboard = XInternAtom(x.Dpy(), "CLIPBOARD", False);
  ASSERT_TRUE(Eventually([&] { return XGetSelectionOwner(x.Dpy(), clipboard) != 0; }));
  const Spot f = FieldSpot(0);
  ASSERT_TRUE(x.Click(window, f.x, f.y) && x.Key("ctrl+v"));
  ASSERT_TRUE(Eventually([&] { return access(asked.c_str(), F_OK) == 0; })) << "the owner was not asked";
  // The program waits 5 s for an answer; read within the event loop, the frame
  // would stand still for them.
  const std::vector<Rgb> waiting = Frame();
  EXPECT_TRUE(Eventually([&] { return Frame() != waiting; }, 4s))
      << "the cube stood still while the paste waited";
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(WaitExit(program, 10s), std::optional<int>(0));
  kill(owner, SIGTERM);
  WaitExit(owner, 10s);
  std::remove(asked.c_str());
}

// The windows the program's window holds and shows, and where, in its client.
std::vector<XWindowAttributes> ShownChildren(Display* Dpy, Window W)
{
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<XWindowAttributes> shown;
  if (!XQueryTree(Dpy, W, &root, &parent, &children, &count))
    return shown;
  for (unsigned k = 0; k < count; ++k)
    if (XWindowAttributes a{}; XGetWindowAttributes(Dpy, children[k], &a) && a.map_state == IsViewable)
      shown.push_back(a);
  if (children)
    XFree(children);
  return shown;
}

// Whether a child window lies over the corner where the fields and SET are.
bool OverTheControls(const XWindowAttributes& Child, int ClientWidth)
{
  return Child.x + Child.width > ClientWidth - 95 && Child.y < 120;
}

// The frames on the screen are the program's own, tick by tick, as made the plain way
// (plain_frames): with the program stopped and its window steady, the square where the
// cube can lie is one of them, and every later stop shows a later one. On X11 they go
// through a child window of their own, over none of the controls (Qt makes a child
// QWindow a child X window; if it stopped, this says so), put there by the server
// from the very memory the program draws them in; where the server has no shared
// memory, through the window's backing store; the widget path stays, named.
struct PathCase {
  const char* name;
  std::vector<std::string> env;
  std::vector<std::string> serverOptions;
  std::size_t childWindows;
  bool fromTheirOwnMemory;
};

// Whether the X server has mapped the memory the program draws its frames in.
bool ServerMapsTheFrames(pid_t Server)
{
  std::ifstream maps("/proc/" + std::to_string(Server) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("/memfd:cubewhirl-frame") != std::string::npos)
      return true;
  return false;
}

class FramePath : public RealProgram, public testing::WithParamInterface<PathCase> {
protected:
  FramePath() : RealProgram(1280, 1024, GetParam().serverOptions) {}
};

TEST_P(FramePath, ShowsTheProgramsFramesTickByTick)
{
  std::vector<std::string> env = GetParam().env;
  env.push_back("LC_ALL=C");
  Start(env);
  const int width = Width(), height = Height();
  const std::vector<Rgb> still = Frame();
  std::vector<std::int32_t> frames;
  {
    const std::string command = std::string(PLAIN_FRAMES) + " --qt " + std::to_string(width) + " " +
                                std::to_string(height) + " 0.02 0.03 -0.01 3000";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    for (int tick = 0, hash = 0; std::fscanf(out, "%d %d%*[^\n]", &tick, &hash) == 2;)
      frames.push_back(hash);
    ASSERT_EQ(pclose(out), 0);
    ASSERT_EQ(frames.size(), 3000u);
  }
  ASSERT_TRUE(x.TypeInField(window, 0, "0.02"));
  ASSERT_TRUE(x.TypeInField(window, 1, "0.03"));
  ASSERT_TRUE(x.TypeInField(window, 2, "-0.01"));
  ASSERT_TRUE(x.ClickSet(window));
  ASSERT_TRUE(Eventually([&] { return Frame() != still; })) << "the cube does not turn";

  const int left = std::max(width / 2 - 180, 0), top = std::max(height / 2 - 180, 0);
  const int right = std::min(width / 2 + 181, width), bottom = std::min(height / 2 + 181, height);
  const auto squareHash = [&] {
    const std::vector<Rgb> shot = x.Shot(window);
    std::uint32_t hash = 0;
    for (int py = top; py < bottom; ++py)
      for (int px = left; px < right; ++px) {
        const Rgb c = shot[static_cast<std::size_t>(py * width + px)];
        hash = hash * 31 + static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
      }
    return static_cast<std::int32_t>(hash);
  };
  std::size_t last = 0;
  for (int stop = 0; stop < 6; ++stop) {
    std::this_thread::sleep_for(40ms);
    ASSERT_TRUE(Freeze(program));
    // What the program sent before it stopped may still be on its way to the screen.
    std::int32_t shown = squareHash();
    for (std::int32_t again = 0; (again = squareHash()) != shown;)
      shown = again;
    const auto found = std::find(frames.begin() + static_cast<std::ptrdiff_t>(last), frames.end(), shown);
    const std::vector<XWindowAttributes> children = ShownChildren(x.Dpy(), window);
    Thaw(program);
    ASSERT_NE(found, frames.end()) << "stop " << stop << ": not a frame of the program's after tick " << last;
    last = static_cast<std::size_t>(found - frames.begin()) + 1;
    ASSERT_EQ(children.size(), GetParam().childWindows) << "stop " << stop;
    for (const XWindowAttributes& c : children) {
      EXPECT_FALSE(OverTheControls(c, width)) << c.x << "," << c.y << " " << c.width << "x" << c.height;
      EXPECT_TRUE(c.x >= 0 && c.y >= 0 && c.x + c.width <= width && c.y + c.height <= height);
    }
  }
  EXPECT_GT(last, 1u) << "the cube did not turn";
  EXPECT_EQ(ServerMapsTheFrames(x.ServerPid()), GetParam().fromTheirOwnMemory);
  CloseAndExpectExitCodeZero();
}

const PathCase Paths[] = {
    {"ThroughAWindowOfTheirOwn", {}, {}, 1, true},
    {"ThroughTheirWindowsBackingStoreWhereTheServerSharesNoMemory", {}, {"-extension", "MIT-SHM"}, 1, false},
    {"ThroughTheWidgetPaint", {"CUBEWHIRL_FRAME_PATH=widget"}, {}, 0, false}};
INSTANTIATE_TEST_SUITE_P(Path, FramePath, testing::ValuesIn(Paths), RowName);

// At two device pixels a pixel the frames take the widget path, which scales them:
// no window of their own, and the resting cube at twice its size.
class TwoDevicePixels : public RealProgram {
protected:
  TwoDevicePixels() : RealProgram(3840, 2160) {}
};

TEST_F(TwoDevicePixels, APixelTheFramesTakeTheWidgetPath)
{
  Start({"QT_SCALE_FACTOR=2"});
  ASSERT_EQ(Width(), 2 * 683);
  EXPECT_EQ(ShownChildren(x.Dpy(), window).size(), 0u);
  // The front face's green reaches about 100 layout pixels from the centre: 200 here.
  EXPECT_EQ(Pixel(683 - 180, 446), Green);
  EXPECT_EQ(Pixel(683, 446 + 180), Green);
  EXPECT_EQ(Pixel(683 - 260, 446), Black);
  CloseAndExpectExitCodeZero();
}

// Where the cube's square reaches the controls, the frames go through the window's own
// paint, and come back to their own window once the window is large again.
TEST_F(RealProgram, TheFramesOwnWindowNeverCoversTheControls)
{
  Start();
  x.Resize(window, 300, 230);
  ASSERT_TRUE(Eventually([&] { return Width() == 300 && Height() == 230 && Centre() == Green; }));
  ASSERT_TRUE(Eventually([&] {
    const std::vector<XWindowAttributes> children = ShownChildren(x.Dpy(), window);
    return std::none_of(children.begin(), children.end(),
                        [](const XWindowAttributes& c) { return OverTheControls(c, 300); });
  })) << "a window of the program's lies over the controls";
  for (const Spot s : {FieldFaceSpot(0, 300), FieldFaceSpot(1, 300), FieldFaceSpot(2, 300), SetFaceSpot(300)})
    EXPECT_TRUE(Pixel(s.x, s.y) != Black && Pixel(s.x, s.y) != Green) << s.x << "," << s.y;
  x.Resize(window, 683, 446);
  EXPECT_TRUE(Eventually([&] {
    return Width() == 683 && Centre() == Green && ShownChildren(x.Dpy(), window).size() == 1;
  })) << "the frames did not go back to a window of their own";
  ExpectRestFrame(683, 446);
  ExpectControlsTopRight(683);
  CloseAndExpectExitCodeZero();
}

// The program with 100 MB of data memory on a 4K screen: an image may take a quarter
// of that, so the window maximised on the screen (33 MB) cannot have one, while the
// window as it opens can. The sanitizers need more address space than any such limit.
class SmallMemory : public RealProgram {
protected:
  SmallMemory() : RealProgram(3840, 2160) {}

  void SetUp() override
  {
    if (PROGRAM_SANITIZED)
      GTEST_SKIP() << "a sanitized program cannot run under a memory limit";
    Start({}, {}, {"prlimit", "--data=104857600", "--"});
  }
};

TEST_F(SmallMemory, AWindowTooLargeForItsImageIsReportedOnceAndRecovers)
{
  x.Resize(window, 3840, 2160);
  ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") != 0; }, 60s)) << "the failure was not reported";
  std::this_thread::sleep_for(500ms); // fifty ticks at the failed size
  EXPECT_EQ(x.Count("cubewhirl"), 1) << "the failure was reported more than once";

  // Back to a size an image can have: tried as the report closes, the frame returns.
  x.Resize(window, 683, 446);
  ASSERT_TRUE(Eventually([&] { return x.Attributes(window).width == 683; }));
  x.AskToClose(x.Find("cubewhirl"));
  ASSERT_TRUE(Eventually([&] { return x.Count("cubewhirl") == 0; }));
  EXPECT_TRUE(Eventually([&] { return Pixel(341, 223) == Green && Pixel(242, 223) == White; }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(x.Count("cubewhirl"), 0);
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

// Hundreds of sizes a second, all within the screen and too large for an image: the
// program lives, one report at most is up, and once the size is back and the report
// closed, all is as before. (Sizes past the screen are taken back by the program as
// it gets to them, after any sent later: NeverGrowsPastTheScreen has those.)
TEST_F(SmallMemory, AStormOfOversizedResizesOpensOneReportAtATime)
{
  std::mt19937 random(20261222);
  int most = 0;
  const auto until = std::chrono::steady_clock::now() + 4s;
  for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
    const int w = std::uniform_int_distribution<int>(3300, 3840)(random);
    const int h = std::uniform_int_distribution<int>(2100, 2160)(random);
    x.Resize(window, w, h);
    std::this_thread::sleep_for(2ms);
    if (i % 25 == 0) {
      most = std::max(most, x.Count("cubewhirl"));
      ASSERT_FALSE(WaitExit(program, 10ms).has_value()) << "the program ended in the storm";
    }
  }
  EXPECT_LE(most, 1) << "reports were stacked";
  ASSERT_TRUE(Eventually([&] { return x.Count("cubewhirl") == 1; })) << "the failure was not reported";

  x.Resize(window, 683, 446);
  ASSERT_TRUE(Eventually([&] { return x.Attributes(window).width == 683; }));
  x.AskToClose(x.Find("cubewhirl"));
  ASSERT_TRUE(Eventually([&] { return x.Count("cubewhirl") == 0; })) << "the report did not close";
  EXPECT_TRUE(Eventually([&] { return Pixel(341, 223) == Green && Pixel(242, 223) == White; }))
      << "the frame did not come back";
  EXPECT_EQ(x.Count("cubewhirl"), 0);
  const XWindowAttributes a = x.Attributes(window);
  EXPECT_EQ(a.width, 683);
  EXPECT_EQ(a.height, 446);
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

// Another program's 100 MB on the clipboard, pasted under a limit on the program's
// data, then typing after it: each edit goes through or is refused with the one
// report, the program lives on, and the field shows what it holds. Under 500 MB
// there is no room for the text (the transfer, its decoding and the field's), under
// 2 GB there is; 1 GB is near the edge, and may take it. A text that was taken can
// be copied, whole, into another program; the memory of one that was refused comes
// back.
enum class Room { No, Maybe, Yes };
struct LimitCase {
  const char* name;
  const char* limit;
  Room room;
};

class HugePaste : public RealProgram, public testing::WithParamInterface<LimitCase> {
protected:
  void SetUp() override
  {
    RealProgram::SetUp();
    if (PROGRAM_SANITIZED)
      GTEST_SKIP() << "a sanitized program cannot run under a memory limit";
    Start({}, {}, {"prlimit", std::string("--data=") + GetParam().limit, "--"});
  }

  // The inside of the first field, and how many of its 41 columns have the text's
  // ink; and whether its last six do, as they do when a text runs past the field.
  static constexpr int Columns = 41, Rows = 15;
  std::vector<Rgb> FieldPixels()
  {
    const Spot f = FieldSpot(0, x.Attributes(window).width);
    std::vector<Rgb> pixels;
    for (int py = f.y - Rows / 2; py <= f.y + Rows / 2; ++py)
      for (int px = f.x - Columns / 2; px <= f.x + Columns / 2; ++px)
        pixels.push_back(Pixel(px, py));
    return pixels;
  }
  int InkedColumns()
  {
    const std::vector<Rgb> pixels = FieldPixels();
    int inked = 0;
    for (int column = 0; column < Columns; ++column) {
      bool ink = false;
      for (int row = 0; row < Rows; ++row) {
        const Rgb c = pixels[static_cast<std::size_t>(row * Columns + column)];
        ink = ink || c.r + c.g + c.b < 3 * 100;
      }
      inked += ink;
      lastInked = ink ? column : lastInked;
    }
    return inked;
  }
  bool FilledToTheRight()
  {
    lastInked = -1;
    InkedColumns();
    return lastInked >= Columns - 6;
  }
  int lastInked = -1;
};

TEST_P(HugePaste, IsTakenOrRefusedWithOneReportAndTheProgramLivesOn)
{
  const pid_t owner =
      Spawn({CLIPBOARD_OWNER, "100000000"}, {"DISPLAY=" + x.DisplayName(), "QT_QPA_PLATFORM=xcb"});
  ASSERT_GT(owner, 0);
  const Atom clipboard = XInternAtom(x.Dpy(), "CLIPBOARD", False);
  ASSERT_TRUE(Eventually([&] { return XGetSelectionOwner(x.Dpy(), clipboard) != 0; }))
      << "nobody owns the clipboard";
  const Spot f = FieldSpot(0);
  // "0,01", with the caret after it and nothing selected.
  ASSERT_TRUE(x.Click(window, f.x, f.y) && x.Key("End"));
  ASSERT_TRUE(Eventually([&] { return !FilledToTheRight(); })) << "the field's short text fills it";
  const int shortText = InkedColumns();

  const auto resident = [this] {
    std::ifstream status("/proc/" + std::to_string(program) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0)
        return std::atol(line.c_str() + 6) / 1024; // MB
    return -1L;
  };
  const long residentBefore = resident();
  int reports = 0;
  for (const char* keys : {"ctrl+v", "5"}) {
    const std::vector<Rgb> before = FieldPixels();
    // The keyboard, as a window manager gives it back once a report has closed.
    ASSERT_TRUE(x.Xdotool({"windowfocus", "--sync", std::to_string(window)}));
    ASSERT_TRUE(x.Click(window, f.x, f.y) && x.Key("End") && x.Key(keys));
    // The caret blinks on while the paste comes in: only the text's own change counts
    // (a 5 after the short text inks more than the caret's column).
    const bool paste = std::string_view(keys) == "ctrl+v";
    ASSERT_TRUE(Eventually(
        [&] {
          return x.Count("cubewhirl") > 0 ||
                 (paste ? FilledToTheRight()
                        : InkedColumns() > shortText + 1 || (FilledToTheRight() && FieldPixels() != before));
        },
        120s))
        << keys << ": neither the field nor a report changed";
    ASSERT_FALSE(WaitExit(program, 10ms).has_value()) << keys << ": the program ended";
    if (x.Count("cubewhirl") > 0) {
      ++reports;
      std::this_thread::sleep_for(300ms); // thirty ticks: a second report would be up by now
      EXPECT_EQ(x.Count("cubewhirl"), 1) << keys << ": more than one report";
      x.AskToClose(x.Find("cubewhirl"));
      ASSERT_TRUE(Eventually([&] { return x.Count("cubewhirl") == 0; })) << keys << ": the report stayed";
    }
  }
  const bool taken = reports == 0;
  if (GetParam().room == Room::Yes) {
    EXPECT_TRUE(taken) << "the paste was refused";
  } else if (GetParam().room == Room::No) {
    EXPECT_EQ(reports, 1) << "the paste was not refused, or the typing was";
  }
  if (taken) {
    EXPECT_TRUE(FilledToTheRight()) << "the field does not show its 100 MB";
    const Window other = XGetSelectionOwner(x.Dpy(), clipboard);
    ASSERT_TRUE(x.Key("ctrl+a") && x.Key("ctrl+c"));
    ASSERT_TRUE(Eventually([&] { return XGetSelectionOwner(x.Dpy(), clipboard) != other; }))
        << "the copy did not take the clipboard";
    const pid_t reader = Spawn({CLIPBOARD_OWNER, "--expect", "100000005"},
                               {"DISPLAY=" + x.DisplayName(), "QT_QPA_PLATFORM=xcb"});
    ASSERT_GT(reader, 0);
    EXPECT_EQ(WaitExit(reader, 60s), std::optional<int>(0)) << "another program did not get the whole text";
    EXPECT_EQ(x.Count("cubewhirl"), 0) << "the copy was refused";
  } else {
    EXPECT_TRUE(Eventually([&] { return InkedColumns() > shortText; }))
        << "the 5 typed after it is not shown";
    EXPECT_FALSE(FilledToTheRight()) << "the field shows more than it holds";
    EXPECT_LT(resident(), residentBefore + 64)
        << "MB resident that the refused paste kept, from " << residentBefore;
  }
  EXPECT_TRUE(Eventually([&] { return Pixel(341, 223) == Green; })) << "the cube is gone";
  kill(owner, SIGTERM);
  WaitExit(owner, 60s);
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

const LimitCase Limits[] = {{"NoRoomIn500MB", "500000000", Room::No},
                            {"NearTheEdgeIn1GB", "1000000000", Room::Maybe},
                            {"RoomIn2GB", "2000000000", Room::Yes}};
INSTANTIATE_TEST_SUITE_P(Limit, HugePaste, testing::ValuesIn(Limits), RowName);

TEST_F(RealProgram, NeverGrowsPastTheScreen)
{
  Start();
  x.Resize(window, 30000, 30000);
  EXPECT_TRUE(Eventually([&] {
    const XWindowAttributes a = x.Attributes(window);
    return a.width == 1280 && a.height == 1024;
  })) << "the window kept a size past its screen (1280 x 1024)";
  EXPECT_EQ(x.Count("cubewhirl"), 0);
  EXPECT_TRUE(Eventually([&] { return Pixel(640, 512) == Green; })) << "no frame at the screen's size";
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

TEST_F(RealProgram, TakesNothingFromTheCommandLine)
{
  // Qt's own options would change the platform, the window's size and its title.
  Start({}, {"-platform", "offscreen", "-qwindowgeometry", "200x100", "-qwindowtitle", "Other", "-reverse"});
  EXPECT_EQ(x.Attributes(window).width, 683);
  EXPECT_NE(Pixel(FieldSpot(0).x, FieldSpot(0).y), Black); // the fields still at the right, left to right
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

// A shot of the rest cube after the window grew from OldHeight: where the green
// square starts and what the strip below the old height shows.
struct AfterResize {
  enum Strip { Unpainted, BackgroundColour, FrameBlack } strip;
  int green = 0;     // pixels
  int greenTop = -1; // first row with green
};

AfterResize LookAfterResize(const std::vector<Rgb>& shot, int width, int oldHeight, int height)
{
  AfterResize look{AfterResize::Unpainted};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (shot[static_cast<std::size_t>(y * width + x)] == Green) {
        ++look.green;
        if (look.greenTop < 0)
          look.greenTop = y;
      }
  int background = 0, black = 0, all = 0;
  for (int y = oldHeight; y < height; ++y)
    for (int x = 0; x < width; ++x, ++all) {
      const Rgb c = shot[static_cast<std::size_t>(y * width + x)];
      background += c == Background;
      black += c == Black;
    }
  if (background == all)
    look.strip = AfterResize::BackgroundColour;
  else if (black == all)
    look.strip = AfterResize::FrameBlack;
  return look;
}

TEST_F(RealProgram, AResizeKeepsTheLastFrameAndShowsTheNewStripInTheBackgroundColour)
{
  constexpr Rgb Behind{255, 0, 255};
  x.FillRoot(Behind);
  Start();
  // The rest square's green starts 99 rows above the centre: at the old height's
  // centre while the last frame is held, at the new one's once a tick has drawn.
  auto greenTop = [](int height) { return height / 2 - 99; };
  int held = 0, drawn = 0, steps = 0;
  // Where the last shot had the green: a frame held then is held still where no tick
  // has drawn since.
  int lastTop = -1;
  for (; steps < 400 && held < 3; ++steps) {
    const int oldHeight = 446 + 10 * (steps % 40);
    const int height = oldHeight + 10;
    if (steps % 40 == 0) {
      x.Resize(window, 683, oldHeight);
      ASSERT_TRUE(Eventually([&] {
        return Pixel(341, greenTop(oldHeight)) == Green && Pixel(341, greenTop(oldHeight) - 2) == Black;
      }));
      lastTop = greenTop(oldHeight);
    }
    x.Resize(window, 683, height);
    // Until the program has painted, the strip shows what lay under the window.
    Eventually([&] { return Pixel(10, height - 2) != Behind; }, 2s);
    ASSERT_TRUE(Freeze(program));
    const std::vector<Rgb> shot = Frame();
    Thaw(program);
    ASSERT_EQ(shot.size(), static_cast<std::size_t>(683 * height));
    const AfterResize look = LookAfterResize(shot, 683, oldHeight, height);
    ASSERT_GT(look.green, 38000) << "step " << steps << ": the cube is missing";
    // The last frame drawn: at the old height, or the one the last shot held.
    const bool heldWhereItWas = look.greenTop == greenTop(oldHeight) || look.greenTop == lastTop;
    switch (look.strip) {
    case AfterResize::BackgroundColour:
      ++held;
      EXPECT_TRUE(heldWhereItWas) << "step " << steps << ": the held frame moved to " << look.greenTop;
      break;
    case AfterResize::FrameBlack:
      ++drawn;
      EXPECT_EQ(look.greenTop, greenTop(height)) << "step " << steps;
      break;
    case AfterResize::Unpainted:
      EXPECT_TRUE(heldWhereItWas) << "step " << steps << ": at " << look.greenTop;
      break;
    }
    lastTop = look.greenTop;
  }
  std::printf("after %d resize steps: %d shots of the held frame, %d of a new one\n", steps, held, drawn);
  EXPECT_GE(held, 1) << "no shot showed the held frame with the strip in the background colour";
}

TEST_F(RealProgram, StartsWithTheFirstFieldsTextSelectedSoTypingReplacesIt)
{
  Start({"LC_ALL=C"});
  const std::vector<Rgb> still = Frame();
  // The keyboard's focus goes to the window, as a window manager gives it; the first
  // field has it from the start. Tabbing on selects each next text too.
  ASSERT_TRUE(x.Xdotool({"windowfocus", "--sync", std::to_string(window)}));
  for (const char* keys : {"0.02", "Tab", "0.03", "Tab", "-0.01", "Tab", "space"}) {
    if (std::string(keys).find('.') != std::string::npos)
      ASSERT_TRUE(x.Xdotool({"type", "--delay", "2", "--", keys}));
    else
      ASSERT_TRUE(x.Key(keys));
  }
  ASSERT_TRUE(Eventually([&] { return Frame() != still; })) << "the typed speeds were not the ones read";
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(x.Find("cubewhirl"), 0u) << "a field held more than what was typed";
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

class EnterKey : public RealProgram, public testing::WithParamInterface<const char*> {};

TEST_P(EnterKey, PressesAFocusedSetButNotFromAField)
{
  Start({"LC_ALL=C"});
  ASSERT_TRUE(x.TypeInField(window, 0, "0.02"));
  ASSERT_TRUE(x.TypeInField(window, 1, "0.03"));
  ASSERT_TRUE(x.TypeInField(window, 2, "-0.01"));
  const std::vector<Rgb> still = Frame();
  ASSERT_TRUE(x.Key(GetParam()));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Frame(), still) << "Enter in a field pressed SET";

  ASSERT_TRUE(x.Key("Tab"));
  ASSERT_TRUE(x.Key(GetParam()));
  EXPECT_TRUE(Eventually([&] { return Frame() != still; })) << "Enter on the focused SET did not press it";
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Keys, EnterKey, testing::Values("Return", "KP_Enter"),
                         [](const auto& row) { return std::string(row.param); });

TEST_F(RealProgram, TellsTheWindowManagerTheApplicationTitleAsIconName)
{
  Start();
  EXPECT_EQ(x.IconName(window), "cubewhirl");
  EXPECT_EQ(x.NetIconName(window), "cubewhirl");
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

// The program run to its end without a display, with what it printed.
struct Finished {
  std::optional<int> code;
  std::string out, err;
};

Finished RunWithoutDisplay(const std::vector<std::string>& Args, const std::vector<std::string>& Env = {})
{
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0)
    return {};
  std::vector<std::string> command = {ProgramPath()};
  command.insert(command.end(), Args.begin(), Args.end());
  std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=xcb"};
  env.insert(env.end(), Env.begin(), Env.end());
  const pid_t pid = Spawn(command, env, out[1], err[1]);
  close(out[1]);
  close(err[1]);
  Finished f;
  auto drain = [](int fd, std::string& to) {
    char buf[256];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
      to.append(buf, static_cast<std::size_t>(n));
    close(fd);
  };
  drain(out[0], f.out);
  drain(err[0], f.err);
  if (pid > 0)
    f.code = WaitExit(pid, 60s);
  return f;
}

// A server that cannot start is named as the reason, so that its fixture ends the
// test there instead of driving a display that is not there.
TEST(XServer, OneThatCannotStartSaysWhy)
{
  const std::string path = std::getenv("PATH");
  setenv("PATH", "/nonexistent", 1);
  XSession x;
  setenv("PATH", path.c_str(), 1);
  EXPECT_FALSE(x.Ok());
  EXPECT_EQ(x.Failure(), "Xvfb did not start: it ended with exit status 127");
}

// The Nth allocation after main begins fails, for N from 1 on, growing by half each
// time, until the window opens in spite of it: every start that fails before then
// ends with the one line that names the cause, and exit status 1.
TEST(StartupOutOfMemory, EndsWithOneLineThatSaysSoAndExitStatusOne)
{
  if (PROGRAM_SANITIZED)
    GTEST_SKIP() << "the sanitizers' own allocator cannot be replaced";
  XSession x;
  ASSERT_TRUE(x.Ok()) << x.Failure();
  std::string dir = testing::TempDir() + "startup-oom-XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string errors = dir + "/stderr";
  int failed = 0;
  bool opened = false;
  for (long n = 1; !opened && n < 10'000'000; n += std::max(1L, n / 2)) {
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(err, 0);
    const pid_t program =
        Spawn({ProgramPath()},
              {"DISPLAY=" + x.DisplayName(), "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + dir,
               "LD_PRELOAD=" FAIL_NEW_LIBRARY, "CUBEWHIRL_FAIL_NEW_AT=" + std::to_string(n)},
              DevNull(), err);
    close(err);
    ASSERT_GT(program, 0);
    std::optional<int> status;
    ASSERT_TRUE(Eventually([&] {
      status = WaitExit(program, 1ms);
      return status || x.Find("Cubewhirl") != 0;
    })) << "neither ended nor opened a window, failing allocation "
        << n;
    if (!status) {
      opened = true;
      kill(program, SIGKILL);
      WaitExit(program, 60s);
      break;
    }
    ++failed;
    std::ifstream in(errors);
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(status, std::optional<int>(1)) << "failing allocation " << n << ": " << said;
    EXPECT_EQ(said, "cubewhirl: cannot open a window: out of memory\n") << "failing allocation " << n;
  }
  EXPECT_TRUE(opened) << "the window never opened";
  EXPECT_GE(failed, 10) << "too few allocations failed to say anything";
  std::filesystem::remove_all(dir);
}

TEST(NoDisplay, SaysSoInOneLineAndEndsWithAnError)
{
  const Finished f = RunWithoutDisplay({});
  EXPECT_EQ(f.code, std::optional<int>(1));
  EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << f.err;
  EXPECT_NE(f.err.find("no display could be reached"), std::string::npos) << f.err;
}

TEST(NoDisplay, APlatformPluginThatCannotBeLoadedIsNamedWithQtsReason)
{
  const Finished f = RunWithoutDisplay({}, {"QT_QPA_PLATFORM=nosuchplatform"});
  EXPECT_EQ(f.code, std::optional<int>(1));
  EXPECT_EQ(std::count(f.err.begin(), f.err.end(), '\n'), 1) << f.err;
  EXPECT_NE(f.err.find("the platform plugin \"nosuchplatform\" cannot be loaded (Could not find"),
            std::string::npos)
      << f.err;
}

struct OptionCase {
  const char* name;
  const char* option;
  const char* says;
};

const OptionCase Options[] = {
    {"Help", "--help", "Usage: cubewhirl [--help | --version]\n"},
    {"ShortHelp", "-h", "Usage: cubewhirl [--help | --version]\n"},
    {"Version", "--version", "cubewhirl 1.0.0\n"},
    {"ShortVersion", "-v", "cubewhirl 1.0.0\n"},
};

class Option : public testing::TestWithParam<OptionCase> {};

TEST_P(Option, IsAnsweredWithoutADisplay)
{
  const Finished f = RunWithoutDisplay({"--unknown", GetParam().option});
  EXPECT_EQ(f.code, std::optional<int>(0));
  EXPECT_EQ(f.out.rfind(GetParam().says, 0), 0u) << f.out;
  EXPECT_EQ(f.err, "");
}

INSTANTIATE_TEST_SUITE_P(Table, Option, testing::ValuesIn(Options),
                         [](const auto& row) { return std::string(row.param.name); });

struct SignalCase {
  const char* name;
  int signal;
  bool withABox;
};

const SignalCase Signals[] = {
    {"Term", SIGTERM, false}, {"TermWithABoxOpen", SIGTERM, true}, {"Int", SIGINT, false},
    {"Hup", SIGHUP, false},   {"HupWithABoxOpen", SIGHUP, true},
};

class Signal : public RealProgram, public testing::WithParamInterface<SignalCase> {};

TEST_P(Signal, EndsTheProgramAsACloseDoesWithExitCodeZero)
{
  Start({"LC_ALL=C"});
  if (GetParam().withABox) {
    ASSERT_TRUE(x.ClickSet(window)); // "0,01" is no number here
    ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") != 0; })) << "no message box";
  }
  ASSERT_EQ(kill(program, GetParam().signal), 0);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Table, Signal, testing::ValuesIn(Signals),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
