// A paste of 1 GB from another program into a field of the program under Xvfb, the
// cube turning: the longest the window went without a frame while the paste came
// in, and how long the paste took until the field showed it. Then the same on a
// Wayland desktop: weston in a window of that X server (its kiosk shell, whose one
// window fills the output), whose frames are that window's.

#include "frames.h"
#include "xharness.h"

#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <filesystem>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Whether the text in a field reaches its right end, as a long one does (the inside
// of the field, 41 columns around its middle: its last six have ink).
bool FilledToTheRight(XSession& x, Window W, int Row = 0)
{
  const Spot f = FieldSpot(Row, x.Attributes(W).width);
  for (int px = f.x + 14; px <= f.x + 20; ++px)
    for (int py = f.y - 7; py <= f.y + 7; ++py)
      if (const Rgb c = x.Pixel(W, px, py); c.r + c.g + c.b < 3 * 100)
        return true;
  return false;
}

} // namespace

// The memory the machine has free, in bytes.
double Available()
{
  std::ifstream meminfo("/proc/meminfo");
  for (std::string line; std::getline(meminfo, line);)
    if (line.rfind("MemAvailable:", 0) == 0)
      return 1024 * std::atof(line.c_str() + 13);
  return 0;
}

// A figure of the process's, from one of its files in /proc.
double Figure(pid_t Pid, const char* File, const std::string& Name)
{
  std::ifstream in("/proc/" + std::to_string(Pid) + "/" + File);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(Name, 0) == 0)
      return std::atof(line.c_str() + Name.size());
  return 0;
}

// The most memory the process has held, in bytes.
double Peak(pid_t Pid)
{
  return 1024 * Figure(Pid, "status", "VmHWM:");
}

// The bytes the process has written, to files, pipes and sockets.
double Written(pid_t Pid)
{
  return Figure(Pid, "io", "wchar:");
}

using ms = std::chrono::duration<double, std::milli>;

// The longest time a window went without a frame (XDamage) from Begin until Done and
// a second after; how long until Done (-1: not within 120 s).
struct Watched {
  double longest = 0, until = -1;
};

Watched Watch(XSession& x, Window W, const std::function<void()>& Begin, const std::function<bool()>& Done)
{
  Display* dpy = x.Dpy();
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(dpy, &eventBase, &errorBase))
    return {};
  const Damage damage = XDamageCreate(dpy, W, XDamageReportNonEmpty);
  XSync(dpy, False);
  Begin();
  const auto begun = Clock::now();
  auto last = begun, doneAt = begun;
  Clock::duration longest{};
  bool done = false;
  for (long frames = 0; Clock::now() - begun < 120s && !(done && Clock::now() - doneAt > 1s);) {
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
    if (!done && frames % 10 == 0 && Done()) {
      done = true;
      doneAt = Clock::now();
    }
    std::this_thread::sleep_for(1ms);
  }
  XDamageDestroy(dpy, damage);
  return Watched{ms(std::max(longest, Clock::now() - last)).count(), done ? ms(doneAt - begun).count() : -1};
}

void PrintPaste(const Watched& Paste)
{
  if (Paste.until < 0)
    std::printf("  the field did not show it within 120 s\n");
  else
    std::printf("  in the field after %.0f ms\n", Paste.until);
  std::printf("  longest time without a frame: %.0f ms (target at most 200): %s\n", Paste.longest,
              Paste.longest <= 200 ? "met" : "MISSED");
}

// The same paste on weston in a window of X's: the program on Wayland, its speeds
// and the paste typed (weston takes the keyboard from X), the text from a Wayland
// client of its own.
int WaylandPaste(XSession& x, long long Units)
{
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "cubewhirl-pastebench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "pastebench: no private directory for the compositor\n");
    return 1;
  }
  const fs::path dir = pattern;
  chmod(dir.c_str(), 0700);
  const std::string socket = "cubewhirl-pastebench";
  const pid_t weston =
      Spawn({"weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
             "--socket=" + socket, "--width=1024", "--height=700", "--idle-time=0"},
            {"DISPLAY=" + x.DisplayName(), "XDG_RUNTIME_DIR=" + dir.string()}, DevNull(), DevNull());
  Window screen = 0;
  const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.string(), "WAYLAND_DISPLAY=" + socket,
                                        "DISPLAY=", "QT_QPA_PLATFORM=wayland", "LC_ALL=C.UTF-8"};
  const std::string asked = (dir / "asked").string(), go = (dir / "go").string();
  std::ofstream{go}; // no trickle: the text as fast as it goes
  pid_t owner = -1, program = -1;
  int status = 1;
  if (weston > 0 && Eventually([&] { return (screen = x.Find("Weston Compositor - screen0")) != 0; }, 60s) &&
      (owner = Spawn({WL_CLIPBOARD_OWNER, std::to_string(Units), asked, go}, env, DevNull(), DevNull())) >
          0 &&
      Eventually([&] { return fs::exists(asked + ".ready"); }, 120s) &&
      (program = Spawn({ProgramPath()}, env, DevNull(), DevNull())) > 0 && Eventually([&] {
        return x.Pixel(screen, 512, 350) == Green &&
               x.Pixel(screen, SetFaceSpot(1024).x, SetFaceSpot(1024).y) != Black;
      })) {
    for (const char* speed : {"0.01", "0.01", "0.01"}) {
      x.Xdotool({"type", "--delay", "2", speed});
      x.Key("Tab");
    }
    x.Key("space");
    x.Key("shift+Tab");
    std::printf("The same on Wayland (weston on Xvfb, pixman), from a Wayland client:\n");
    PrintPaste(Watch(
        x, screen, [&] { x.Key("ctrl+v"); }, [&] { return FilledToTheRight(x, screen, 2); }));
    // weston keeps a copy of each new selection: it reads the whole text as it is
    // copied.
    x.Key("ctrl+a");
    const double before = Written(program);
    const Watched copy = Watch(
        x, screen, [&] { x.Key("ctrl+c"); },
        [&] { return Written(program) - before >= static_cast<double>(Units); });
    std::printf(
        "  copied and read whole by the compositor after %.0f ms; longest time without a frame: %.0f "
        "ms\n",
        copy.until, copy.longest);
    std::printf("  the program's peak memory: %.1f GB\n", Peak(program) / 1e9);
    status = 0;
  } else {
    std::fprintf(stderr, "pastebench: no program on weston\n");
  }
  for (pid_t p : {program, owner, weston})
    if (p > 0) {
      kill(p, SIGTERM);
      WaitExit(p, 30s);
    }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return status;
}

int main(int argc, char** argv)
{
  // The text and its copies take about 12 bytes a unit in the two programs at once.
  long long units = argc > 1 ? std::atoll(argv[1]) : 1000000000LL;
  if (argc <= 1 && Available() < 14.0 * static_cast<double>(units)) {
    units /= 10;
    std::printf("pastebench: too little memory free for a paste of 1 GB; 100 MB instead\n");
  }
  XSession x(1280, 1024);
  if (!x.Ok()) {
    std::fprintf(stderr, "pastebench: Xvfb could not be started\n");
    return 1;
  }
  const pid_t program = x.StartProgram({"LC_ALL=C.UTF-8"});
  Window window = 0;
  if (!Eventually(
          [&] { return (window = x.Find("Cubewhirl")) != 0 && x.Pixel(window, 341, 223) == Green; })) {
    std::fprintf(stderr, "pastebench: the program showed no frame\n");
    return 1;
  }
  for (int row = 0; row < 3; ++row)
    x.TypeInField(window, row, "0.01");
  x.ClickSet(window);
  const pid_t owner =
      Spawn({CLIPBOARD_OWNER, std::to_string(units)}, {"DISPLAY=" + x.DisplayName()}, DevNull(), DevNull());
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

  std::printf("A paste of %lld units from another program under Xvfb, the cube turning:\n", units);
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(dpy, &eventBase, &errorBase)) {
    std::fprintf(stderr, "pastebench: the X server has no XDamage\n");
    return 1;
  }
  PrintPaste(Watch(
      x, window, [&] { x.Key("ctrl+v"); }, [&] { return FilledToTheRight(x, window); }));

  // The whole text, copied back out and read by another program: what the field holds.
  x.Key("ctrl+a");
  if (std::getenv("PASTEBENCH_WAIT")) // time to attach a profiler
    std::this_thread::sleep_for(3s);
  const Window other = XGetSelectionOwner(dpy, clipboard);
  pid_t reader = 0;
  bool whole = false;
  const Watched copy = Watch(
      x, window,
      [&] {
        x.Key("ctrl+c");
        Eventually([&] { return XGetSelectionOwner(dpy, clipboard) != other; }, 120s);
        reader = Spawn({CLIPBOARD_OWNER, "--expect", std::to_string(units + 4)},
                       {"DISPLAY=" + x.DisplayName()}, DevNull(), -1);
      },
      [&] {
        int status = 0;
        if (reader > 0 && waitpid(reader, &status, WNOHANG) == reader) {
          whole = WIFEXITED(status) && WEXITSTATUS(status) == 0;
          return true;
        }
        return false;
      });
  std::printf(
      "  copied and read back by another program after %.0f ms, whole: %s; longest time without a "
      "frame: %.0f ms\n",
      copy.until, whole ? "yes" : "NO", copy.longest);
  std::printf("  the program's peak memory: %.1f GB\n", Peak(program) / 1e9);
  kill(owner, SIGTERM);
  WaitExit(owner, 10s);
  x.AskToClose(window);
  WaitExit(program, 30s);
  return WaylandPaste(x, units);
}
