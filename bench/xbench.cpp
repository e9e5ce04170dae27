// The whole program under a real X server (Xvfb): how long until the first frame is
// on screen, how many frames reach the window each second, and how much CPU the
// program and the X server use together, in the window's first size and maximised
// on a 3840 x 2160 screen; and a frame's CPU beside the floor's (xfloor.cpp), in
// interleaved rounds at both sizes.

#include "frames.h"
#include "xharness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Load {
  double ticksPerSecond;
  double programCpu; // share of one core
  double serverCpu;
};

// The frames that reach the window over a while, and the CPU the client and the X
// server took for them (the scheduler's time, to the nanosecond).
struct Used {
  long frames = 0;
  double seconds = 0, client = 0, server = 0;
};

Used Measured(XSession& x, Window W, pid_t Client, std::chrono::seconds Span)
{
  Used used;
  const Counted counted = CountFrames(
      x, W, Span,
      [&] {
        used.client = -OnCpuSeconds(Client);
        used.server = -OnCpuSeconds(x.ServerPid());
      },
      [&] {
        used.client += OnCpuSeconds(Client);
        used.server += OnCpuSeconds(x.ServerPid());
      });
  used.frames = counted.frames;
  used.seconds = counted.seconds;
  return used;
}

Load Measure(XSession& x, Window window, pid_t program, std::chrono::seconds span)
{
  const Used u = Measured(x, window, program, span);
  if (u.seconds <= 0)
    return {};
  return {static_cast<double>(u.frames) / u.seconds, u.client / u.seconds, u.server / u.seconds};
}

void Print(const char* name, const Load& l)
{
  std::printf("  %-10s %6.1f frames/s   CPU: program %5.1f%%, X server %5.1f%%, together %5.1f%%\n", name,
              l.ticksPerSecond, 100 * l.programCpu, 100 * l.serverCpu, 100 * (l.programCpu + l.serverCpu));
}

// A frame's CPU in milliseconds, the client's and the X server's; negative when no
// frame came.
double FrameCost(XSession& x, Window W, pid_t Client, std::chrono::seconds Span)
{
  const Used u = Measured(x, W, Client, Span);
  return u.frames > 0 ? 1000 * (u.client + u.server) / static_cast<double>(u.frames) : -1;
}

// The floor at a size: started, measured, ended.
double FloorCost(XSession& x, int Width, int Height, std::chrono::seconds Span)
{
  const pid_t floor = Spawn({XFLOOR, std::to_string(Width), std::to_string(Height)},
                            {"DISPLAY=" + x.DisplayName()}, DevNull(), DevNull());
  Window window = 0;
  if (floor <= 0 || !Eventually([&] { return (window = x.Find("Cubewhirl floor")) != 0; }))
    return -1;
  std::this_thread::sleep_for(500ms);
  const double cost = FrameCost(x, window, floor, Span);
  x.AskToClose(window);
  WaitExit(floor, 10s);
  return cost;
}

double Median(std::vector<double> Values)
{
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

} // namespace

int main()
{
  PinToTwoCpus("xbench");
  XSession x(3840, 2160);
  if (!x.Ok()) {
    std::fprintf(stderr, "xbench: Xvfb could not be started\n");
    return 1;
  }
  // In the C locale, with a point: the speeds typed as 0.01, SET makes the cube turn.
  const auto started = Clock::now();
  const pid_t program = x.StartProgram({"LC_ALL=C.UTF-8"});
  Window window = 0;
  if (!Eventually(
          [&] { return (window = x.Find("Cubewhirl")) != 0 && x.Pixel(window, 341, 223) == Green; })) {
    std::fprintf(stderr, "xbench: the program showed no frame\n");
    return 1;
  }
  const double firstFrame = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  for (int row = 0; row < 3; ++row)
    x.TypeInField(window, row, "0.01");
  x.ClickSet(window);
  const std::vector<Rgb> before = x.Shot(window);
  if (!Eventually([&] { return x.Shot(window) != before; })) {
    std::fprintf(stderr, "xbench: SET did not make the cube turn\n");
    return 1;
  }

  const Load small = Measure(x, window, program, 5s);
  const double smallResident = Resident(program);
  x.Resize(window, 3840, 2160);
  Eventually([&] { return x.Attributes(window).width == 3840; });
  const Load large = Measure(x, window, program, 5s);
  const double largeResident = Resident(program);
  // Back at the first size, for the memory that the window's size costs: what the
  // frames' own window took meanwhile, as the cube turned into more of its square,
  // belongs to the cube, not to the window, and is in both readings.
  x.Resize(window, 683, 446);
  Eventually([&] { return x.Attributes(window).width == 683; });
  std::this_thread::sleep_for(2s);
  const double smallAgainResident = Resident(program);

  std::printf("Whole program under Xvfb, 5 s at each size, the cube turning:\n");
  std::printf("  start to first frame on screen: %.0f ms\n", firstFrame);
  Print("683x446", small);
  Print("3840x2160", large);
  const double ratio = (large.programCpu + large.serverCpu) / (small.programCpu + small.serverCpu);
  std::printf("CPU maximised / CPU at 683x446: %.2f (target at most 2): %s\n", ratio,
              ratio <= 2 ? "met" : "MISSED");
  const bool rate = small.ticksPerSecond >= 98 && large.ticksPerSecond >= 98;
  std::printf("Frames a second at both sizes at least 98: %s\n", rate ? "met" : "MISSED");
  const double perPixel = (largeResident - smallAgainResident) / (3840.0 * 2160.0 - 683.0 * 446.0);
  std::printf(
      "Memory: %.1f MB at 683x446, %.1f MB at 3840x2160, %.1f MB back at 683x446: %.2f bytes a window pixel "
      "more (target at most 4): %s\n",
      smallResident / 1e6, largeResident / 1e6, smallAgainResident / 1e6, perPixel,
      perPixel <= 4 ? "met" : "MISSED");

  // The program stopped while the floor runs, so that the server serves one client.
  constexpr int Rounds = 5;
  struct Size {
    const char* name;
    int width, height;
  };
  double programAt[2] = {}, floorAt[2] = {};
  const Size sizes[] = {{"683x446", 683, 446}, {"3840x2160", 3840, 2160}};
  for (int k = 0; k < 2; ++k) {
    x.Resize(window, sizes[k].width, sizes[k].height);
    Eventually([&] { return x.Attributes(window).width == sizes[k].width; });
    std::vector<double> programs, floors;
    for (int round = 0; round < Rounds; ++round) {
      programs.push_back(FrameCost(x, window, program, 3s));
      Freeze(program);
      floors.push_back(FloorCost(x, sizes[k].width, sizes[k].height, 3s));
      Thaw(program);
    }
    if (*std::min_element(programs.begin(), programs.end()) < 0 ||
        *std::min_element(floors.begin(), floors.end()) < 0) {
      std::fprintf(stderr, "xbench: a run beside the floor showed no frames\n");
      return 1;
    }
    programAt[k] = Median(programs);
    floorAt[k] = Median(floors);
  }
  std::printf(
      "Beside the floor (Xlib and MIT-SHM, the same cube over the same rectangle), %d interleaved\n"
      "rounds of 3 s, CPU a frame (the client and the X server), medians:\n",
      Rounds);
  for (int k = 0; k < 2; ++k) {
    const double r = programAt[k] / floorAt[k];
    std::printf("  %-10s program %.3f ms, floor %.3f ms: %.2f (target at most 1.5): %s\n", sizes[k].name,
                programAt[k], floorAt[k], r, r <= 1.5 ? "met" : "MISSED");
  }
  const double growth = programAt[1] / programAt[0];
  std::printf("The program's 3840x2160 frame / its 683x446 frame: %.2f (target at most 1.2): %s\n", growth,
              growth <= 1.2 ? "met" : "MISSED");
  x.AskToClose(window);
  WaitExit(program, 5s);
  return 0;
}
