#pragma once

// The frames that reach a window over a while, as the X server sees them (XDamage):
// what the benchmarks of whole programs count their CPU over.

#include "xharness.h"

#include <X11/extensions/Xdamage.h>

#include <dirent.h>
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

// A process's time on a CPU, all its threads, to the nanosecond (the scheduler's
// count; the tick-based user and system times are too coarse for a frame).
inline double OnCpuSeconds(pid_t Pid)
{
  double total = 0;
  const std::string tasks = "/proc/" + std::to_string(Pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.')
        continue;
      std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
      long long nanoseconds = 0;
      if (in >> nanoseconds)
        total += static_cast<double>(nanoseconds) / 1e9;
    }
    closedir(dir);
  }
  return total;
}

// Keeps this process, and all it starts, to the last two of the CPUs it may use, so
// that a client and its display server are not moved about a large machine from one
// round to the next: the figures vary less from run to run. Says which.
inline void PinToTwoCpus(const char* Bench)
{
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) <= 2)
    return;
  cpu_set_t two;
  CPU_ZERO(&two);
  int picked[2] = {-1, -1};
  for (int cpu = CPU_SETSIZE - 1, n = 0; cpu >= 0 && n < 2; --cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &two);
      picked[n++] = cpu;
    }
  if (sched_setaffinity(0, sizeof two, &two) == 0)
    std::printf("%s: the bench and all it starts on CPUs %d and %d\n", Bench, picked[1], picked[0]);
}

// A process's resident memory, in bytes.
inline double Resident(pid_t Pid)
{
  std::ifstream status("/proc/" + std::to_string(Pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return 1024 * std::atof(line.c_str() + 6);
  return 0;
}

// Counts the window's frames over Span, after what was pending has arrived; Start
// runs as the count starts and Stop as it ends, to take readings. The frames, and
// the seconds counted; no frames (0, 0) where the server has no XDamage.
struct Counted {
  long frames = 0;
  double seconds = 0;
};

inline Counted CountFrames(XSession& X, Window W, std::chrono::milliseconds Span,
                           const std::function<void()>& Start, const std::function<void()>& Stop)
{
  using Clock = std::chrono::steady_clock;
  Display* dpy = X.Dpy();
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(dpy, &eventBase, &errorBase))
    return {};
  const Damage damage = XDamageCreate(dpy, W, XDamageReportNonEmpty);
  XSync(dpy, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  while (XPending(dpy)) {
    XEvent e;
    XNextEvent(dpy, &e);
  }
  XDamageSubtract(dpy, damage, 0, 0);
  XSync(dpy, False);
  Start();
  const auto start = Clock::now();
  Counted counted;
  while (Clock::now() - start < Span) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == eventBase + XDamageNotify) {
        ++counted.frames;
        XDamageSubtract(dpy, damage, 0, 0);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Stop();
  counted.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  XDamageDestroy(dpy, damage);
  XSync(dpy, False);
  return counted;
}
