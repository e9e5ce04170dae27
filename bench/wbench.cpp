// The Windows program's tick under Wine, beside the floor: the least a Win32 program
// does to show the same cube (bench/win32/gdi_floor.cpp). Each runs alone on an Xvfb
// of its own prefix's, the cube turning, in interleaved rounds; a tick's cost is the
// CPU of every process of the prefix (the program, wineserver, Wine's services) and
// of the X server over the frames that reached the window.

#include "frames.h"
#include "xharness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const std::string Prefix = WBENCH_PREFIX;

// Whether a process runs in the bench's Wine prefix, as its environment says.
bool InPrefix(pid_t Pid)
{
  std::ifstream in("/proc/" + std::to_string(Pid) + "/environ", std::ios::binary);
  const std::string environment{std::istreambuf_iterator<char>(in), {}};
  const std::string wanted = "WINEPREFIX=" + Prefix;
  for (std::size_t at = 0; at < environment.size();) {
    const std::size_t end = std::min(environment.find('\0', at), environment.size());
    if (environment.compare(at, end - at, wanted) == 0)
      return true;
    at = end + 1;
  }
  return false;
}

double PrefixCpuSeconds()
{
  double total = 0;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid > 0 && InPrefix(pid))
        total += OnCpuSeconds(pid);
    }
    closedir(proc);
  }
  return total;
}

void Run(const std::vector<std::string>& Args, const std::string& Display)
{
  std::vector<std::string> command{WBENCH_WINE_RUN};
  command.insert(command.end(), Args.begin(), Args.end());
  WaitExit(Spawn(command, {"WINEPREFIX=" + Prefix, "DISPLAY=" + Display}, DevNull(), DevNull()), 120s);
}

// A tick's CPU in milliseconds: the program's own process, the rest of its prefix
// (wineserver and Wine's services), the X server; all negative when no frame came.
struct Cost {
  double program = -1, wine = -1, server = -1;
  double Total() const { return program + wine + server; }
};

// One run of a program: started, turning, measured over Span, ended.
Cost TickCost(XSession& x, const char* Exe, const char* Title, bool PressSet, std::chrono::seconds Span)
{
  Run({"wineserver", "-k"}, x.DisplayName());
  const pid_t program = Spawn({WBENCH_WINE_RUN, Exe}, {"WINEPREFIX=" + Prefix, "DISPLAY=" + x.DisplayName()},
                              DevNull(), DevNull());
  Window window = 0;
  if (program <= 0 || !Eventually([&] { return (window = x.Find(Title)) != 0; }))
    return {};
  std::this_thread::sleep_for(1s);
  // SET pressed, and the pointer taken off it again: under Wine a themed button
  // under the pointer polls where the pointer is, at a cost of its own.
  if (PressSet && x.ClickSet(window))
    x.Xdotool({"mousemove", "--window", std::to_string(window), "10", "400"});
  // What starting costs is over before counting.
  std::this_thread::sleep_for(1s);

  double own = 0, prefix = 0, server = 0;
  const long frames = CountFrames(
                          x, window, Span,
                          [&] {
                            own = -OnCpuSeconds(program);
                            prefix = -PrefixCpuSeconds();
                            server = -OnCpuSeconds(x.ServerPid());
                          },
                          [&] {
                            own += OnCpuSeconds(program);
                            prefix += PrefixCpuSeconds();
                            server += OnCpuSeconds(x.ServerPid());
                          })
                          .frames;
  x.AskToClose(window);
  WaitExit(program, 10s);
  Run({"wineserver", "-k"}, x.DisplayName());
  if (frames == 0)
    return {};
  const double perFrame = 1000 / static_cast<double>(frames);
  return {own * perFrame, (prefix - own) * perFrame, server * perFrame};
}

// The run of the median total.
Cost Median(std::vector<Cost> Runs)
{
  std::sort(Runs.begin(), Runs.end(), [](const Cost& A, const Cost& B) { return A.Total() < B.Total(); });
  return Runs[Runs.size() / 2];
}

void Print(const char* Name, const Cost& C)
{
  std::printf("  %-9s %.3f ms (its process %.3f, wineserver and services %.3f, X server %.3f)\n", Name,
              C.Total(), C.program, C.wine, C.server);
}

} // namespace

int main()
{
  XSession x(1280, 1024);
  if (!x.Ok()) {
    std::fprintf(stderr, "wbench: Xvfb could not be started\n");
    return 1;
  }
  const pid_t made =
      Spawn({WBENCH_WINE_PREFIX, Prefix}, {"DISPLAY=" + x.DisplayName()}, DevNull(), DevNull());
  if (WaitExit(made, 300s) != std::optional<int>(0)) {
    std::fprintf(stderr, "wbench: the Wine prefix could not be made\n");
    return 1;
  }
  // A comma as the decimal symbol: SET with the default texts makes the cube turn by
  // 0.01 a tick about each axis, as the floor's does.
  Run({"reg", "add", "HKCU\\Control Panel\\International", "/v", "sDecimal", "/t", "REG_SZ", "/d", ",", "/f"},
      x.DisplayName());

  constexpr int Rounds = 5;
  std::vector<Cost> floor, program;
  for (int round = 0; round < Rounds; ++round) {
    floor.push_back(TickCost(x, WBENCH_FLOOR, "GDI floor", false, 4s));
    program.push_back(TickCost(x, WBENCH_PROGRAM, "Cubewhirl", true, 4s));
  }
  for (const auto* runs : {&floor, &program})
    for (const Cost& c : *runs)
      if (c.program < 0) {
        std::fprintf(stderr, "wbench: a run showed no frames\n");
        return 1;
      }
  const Cost p = Median(program), f = Median(floor);
  const double ratio = p.Total() / f.Total();
  std::printf(
      "Windows program under Wine, %d interleaved rounds of 4 s at 683x446, CPU a tick (the\n"
      "prefix's processes and the X server), medians:\n",
      Rounds);
  Print("program", p);
  Print("GDI floor", f);
  std::printf("Program / floor: %.2f (target at most 1.3): %s\n", ratio, ratio <= 1.3 ? "met" : "MISSED");
  return 0;
}
