// A paste of 1 GB from another program into a field of the program under Xvfb, the
// cube turning: the longest the window went without a frame while the paste came
// in, and how long the paste took until the field showed it.

#include "frames.h"
#include "xharness.h"

#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <signal.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Whether the text in the first field reaches its right end, as a long one does (the
// inside of the field, 41 columns around its middle: its last six have ink).
bool FilledToTheRight(XSession& x, Window W)
{
  const Spot f = FieldSpot(0, x.Attributes(W).width);
  for (int px = f.x + 14; px <= f.x + 20; ++px)
    for (int py = f.y - 7; py <= f.y + 7; ++py)
      if (const Rgb c = x.Pixel(W, px, py); c.r + c.g + c.b < 3 * 100)
        return true;
  return false;
}

} // namespace

int main(int argc, char** argv)
{
  const long long units = argc > 1 ? std::atoll(argv[1]) : 1000000000LL;
  XSession x(1280, 1024);
  if (!x.Ok()) {
    std::fprintf(stderr, "pastebench: Xvfb could not be started\n");
    return 1;
  }
  const pid_t program = x.StartProgram({"LC_ALL=C.UTF-8"});
  Window window = 0;
  if (!Eventually([&] { return (window = x.Find("Cubewhirl")) != 0 && x.Pixel(window, 341, 223) == Green; })) {
    std::fprintf(stderr, "pastebench: the program showed no frame\n");
    return 1;
  }
  for (int row = 0; row < 3; ++row)
    x.TypeInField(window, row, "0.01");
  x.ClickSet(window);
  const pid_t owner = Spawn({CLIPBOARD_OWNER, std::to_string(units)}, {"DISPLAY=" + x.DisplayName()}, DevNull(),
                            DevNull());
  Display* dpy = x.Dpy();
  const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  if (owner <= 0 || !Eventually([&] { return XGetSelectionOwner(dpy, clipboard) != 0; }, 60s)) {
    std::fprintf(stderr, "pastebench: nobody owns the clipboard\n");
    return 1;
  }
  const Spot f = FieldSpot(0);
  x.Click(window, f.x, f.y);
  x.Key("End");
  if (FilledToTheRight(x, window)) {
    std::fprintf(stderr, "pastebench: the field's short text fills it\n");
    return 1;
  }
  if (std::getenv("PASTEBENCH_WAIT")) // time to attach a profiler
    std::this_thread::sleep_for(3s);

  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(dpy, &eventBase, &errorBase)) {
    std::fprintf(stderr, "pastebench: the X server has no XDamage\n");
    return 1;
  }
  const Damage damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
  XSync(dpy, False);
  x.Key("ctrl+v");
  const auto pressed = Clock::now();
  auto last = pressed;
  Clock::duration longest{};
  bool shown = false;
  auto shownAt = pressed;
  long frames = 0;
  while (Clock::now() - pressed < 120s) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == eventBase + XDamageNotify) {
        const auto now = Clock::now();
        longest = std::max(longest, now - last);
        last = now;
        ++frames;
        XDamageSubtract(dpy, damage, 0, 0);
      }
    }
    if (!shown && frames % 10 == 0 && FilledToTheRight(x, window)) {
      shown = true;
      shownAt = Clock::now();
    }
    // A second of frames after the field shows the text.
    if (shown && Clock::now() - shownAt > 1s)
      break;
    std::this_thread::sleep_for(1ms);
  }
  longest = std::max(longest, Clock::now() - last);
  XDamageDestroy(dpy, damage);
  using ms = std::chrono::duration<double, std::milli>;
  std::printf("A paste of %lld units from another program under Xvfb, the cube turning:\n", units);
  if (!shown)
    std::printf("  the field did not show it within 120 s\n");
  else
    std::printf("  in the field after %.0f ms\n", ms(shownAt - pressed).count());
  const double gap = ms(longest).count();
  std::printf("  longest time without a frame: %.0f ms (target at most 200): %s\n", gap,
              gap <= 200 ? "met" : "MISSED");
  // The whole text, copied back out: what the field holds.
  x.Key("ctrl+a");
  const Window other = XGetSelectionOwner(dpy, clipboard);
  x.Key("ctrl+c");
  Eventually([&] { return XGetSelectionOwner(dpy, clipboard) != other; });
  const pid_t reader = Spawn({CLIPBOARD_OWNER, "--expect", std::to_string(units + 4)},
                             {"DISPLAY=" + x.DisplayName()}, DevNull(), -1);
  const bool whole = reader > 0 && WaitExit(reader, 120s) == std::optional<int>(0);
  std::printf("  the field holds the whole text: %s\n", whole ? "yes" : "NO");
  kill(owner, SIGTERM);
  WaitExit(owner, 10s);
  x.AskToClose(window);
  WaitExit(program, 30s);
  return 0;
}
