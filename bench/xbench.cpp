// The whole program under a real X server (Xvfb): how long until the first frame is
// on screen, how many frames reach the window each second, and how much CPU the
// program and the X server use together, in the window's first size and maximised
// on a 3840 x 2160 screen.

#include "frames.h"
#include "xharness.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Load {
  double ticksPerSecond;
  double programCpu; // share of one core
  double serverCpu;
};

// The frames that reach the window over a while, and the CPU they took.
Load Measure(XSession& x, Window window, pid_t program, std::chrono::seconds span)
{
  double cpuProgram = 0, cpuServer = 0;
  const Counted counted = CountFrames(
      x, window, span,
      [&] {
        cpuProgram = -CpuSeconds(program);
        cpuServer = -CpuSeconds(x.ServerPid());
      },
      [&] {
        cpuProgram += CpuSeconds(program);
        cpuServer += CpuSeconds(x.ServerPid());
      });
  if (counted.seconds <= 0)
    return {};
  return {static_cast<double>(counted.frames) / counted.seconds, cpuProgram / counted.seconds,
          cpuServer / counted.seconds};
}

void Print(const char* name, const Load& l)
{
  std::printf("  %-10s %6.1f frames/s   CPU: program %5.1f%%, X server %5.1f%%, together %5.1f%%\n", name,
              l.ticksPerSecond, 100 * l.programCpu, 100 * l.serverCpu, 100 * (l.programCpu + l.serverCpu));
}

} // namespace

int main()
{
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
  x.Resize(window, 3840, 2160);
  Eventually([&] { return x.Attributes(window).width == 3840; });
  const Load large = Measure(x, window, program, 5s);

  std::printf("Whole program under Xvfb, 5 s at each size, the cube turning:\n");
  std::printf("  start to first frame on screen: %.0f ms\n", firstFrame);
  Print("683x446", small);
  Print("3840x2160", large);
  const double ratio = (large.programCpu + large.serverCpu) / (small.programCpu + small.serverCpu);
  std::printf("CPU maximised / CPU at 683x446: %.2f (target at most 2): %s\n", ratio,
              ratio <= 2 ? "met" : "MISSED");
  const bool rate = small.ticksPerSecond >= 98 && large.ticksPerSecond >= 98;
  std::printf("Frames a second at both sizes at least 98: %s\n", rate ? "met" : "MISSED");
  x.AskToClose(window);
  WaitExit(program, 5s);
  return 0;
}
