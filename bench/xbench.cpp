// The whole program under a real X server (Xvfb): how long until the first frame is
// on screen, how many frames reach the window each second, and how much CPU the
// program and the X server use together, in the window's first size and maximised
// on a 3840 x 2160 screen.

#include "xharness.h"

#include <X11/extensions/Xdamage.h>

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

// Counts the frames that reach the window over a while, as the X server sees them.
Load Measure(XSession& x, Window window, pid_t program, std::chrono::seconds span)
{
  Display* dpy = x.Dpy();
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(dpy, &eventBase, &errorBase))
    return {};
  const Damage damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
  XSync(dpy, False);
  // Let what was pending arrive before counting.
  std::this_thread::sleep_for(200ms);
  while (XPending(dpy)) {
    XEvent e;
    XNextEvent(dpy, &e);
  }
  XDamageSubtract(dpy, damage, 0, 0);
  XSync(dpy, False);

  const double cpuProgram0 = CpuSeconds(program), cpuServer0 = CpuSeconds(x.ServerPid());
  const auto start = Clock::now();
  long frames = 0;
  while (Clock::now() - start < span) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == eventBase + XDamageNotify) {
        ++frames;
        XDamageSubtract(dpy, damage, 0, 0);
      }
    }
    std::this_thread::sleep_for(1ms);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const Load load{static_cast<double>(frames) / seconds, (CpuSeconds(program) - cpuProgram0) / seconds,
                  (CpuSeconds(x.ServerPid()) - cpuServer0) / seconds};
  XDamageDestroy(dpy, damage);
  XSync(dpy, False);
  return load;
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
