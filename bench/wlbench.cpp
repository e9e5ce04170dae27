// The whole Linux program under Wayland (weston's headless compositor with its
// pixman renderer, Qt's Wayland plugin) beside a floor of its own (wlfloor.cpp): a
// frame's CPU, the client's and the compositor's, in interleaved rounds at 683 x 446
// and 3840 x 2160, each client started anew at its size and measured alone. The
// frames are the commits the client makes, as its Wayland debug output tells them in
// a run of their own, so that the output costs the CPU measured nothing.

#include "frames.h"
#include "xharness.h"

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Compositor {
  std::string dir, socket = "cubewhirl-bench-" + std::to_string(getpid());
  pid_t pid = -1;

  std::vector<std::string> Env() const { return {"XDG_RUNTIME_DIR=" + dir, "WAYLAND_DISPLAY=" + socket}; }
};

struct Cost {
  double milliseconds = -1; // a frame's CPU, the client's and the compositor's
  double frames = 0;        // a second
  double resident = 0;      // the client's memory at the end, in bytes
};

// A client's run: started, 2 s to settle, 3 s measured, ended. With Count, its
// Wayland requests come on a pipe and its commits are counted (the frames a second);
// without, its CPU and the compositor's are read (their seconds a second), the
// debug output costing nothing then.
double Run(const Compositor& C, const std::vector<std::string>& Args, const std::vector<std::string>& Extra,
           bool Count, double* ResidentBytes = nullptr)
{
  int fds[2] = {-1, -1};
  if (Count && pipe(fds) != 0)
    return -1;
  std::vector<std::string> env = C.Env();
  if (Count)
    env.push_back("WAYLAND_DEBUG=client");
  env.insert(env.end(), Extra.begin(), Extra.end());
  const pid_t client = Spawn(Args, env, DevNull(), Count ? fds[1] : DevNull());
  if (Count)
    close(fds[1]);
  if (client <= 0) {
    if (Count)
      close(fds[0]);
    return -1;
  }
  std::atomic<long> commits = 0;
  std::thread reader;
  if (Count)
    reader = std::thread([&] {
      std::string line;
      char buffer[65536];
      for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        for (ssize_t k = 0; k < n; ++k) {
          if (buffer[k] != '\n') {
            line += buffer[k];
            continue;
          }
          if (line.find("-> wl_surface@") != std::string::npos && line.find(".commit()") != std::string::npos)
            ++commits;
          line.clear();
        }
    });
  std::this_thread::sleep_for(2s);
  const double client0 = OnCpuSeconds(client), server0 = OnCpuSeconds(C.pid);
  const long frames0 = commits;
  std::this_thread::sleep_for(3s);
  const double used = OnCpuSeconds(client) - client0 + OnCpuSeconds(C.pid) - server0;
  const long frames = commits - frames0;
  if (ResidentBytes)
    *ResidentBytes = Resident(client);
  kill(client, SIGTERM);
  WaitExit(client, 10s);
  if (Count) {
    reader.join();
    close(fds[0]);
    return static_cast<double>(frames) / 3;
  }
  return used / 3;
}

// A frame's CPU, in milliseconds, from a run that counts the frames and one that
// reads the CPU; none when no frame came.
Cost FrameCost(const Compositor& C, const std::vector<std::string>& Args,
               const std::vector<std::string>& Extra)
{
  double resident = 0;
  const double frames = Run(C, Args, Extra, true), cpu = Run(C, Args, Extra, false, &resident);
  if (frames <= 0 || cpu < 0)
    return {};
  return {1000 * cpu / frames, frames, resident};
}

Cost Median(std::vector<Cost> Values)
{
  std::sort(Values.begin(), Values.end(),
            [](const Cost& A, const Cost& B) { return A.milliseconds < B.milliseconds; });
  return Values[Values.size() / 2];
}

} // namespace

int main()
{
  PinToTwoCpus("wlbench");
  Compositor c;
  std::string pattern = (fs::temp_directory_path() / "cubewhirl-wlbench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "wlbench: no private directory for the compositor\n");
    return 1;
  }
  c.dir = pattern;
  chmod(c.dir.c_str(), 0700);
  c.pid = Spawn({"weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + c.socket,
                 "--width=3840", "--height=2160", "--idle-time=0"},
                {"XDG_RUNTIME_DIR=" + c.dir}, DevNull(), DevNull());
  if (c.pid <= 0 || !Eventually([&] { return fs::exists(fs::path(c.dir) / c.socket); }, 30s)) {
    std::fprintf(stderr, "wlbench: weston could not be started\n");
    return 1;
  }
  constexpr int Rounds = 5;
  struct Size {
    const char* name;
    int width, height;
  };
  const Size sizes[] = {{"683x446", 683, 446}, {"3840x2160", 3840, 2160}};
  Cost programAt[2], floorAt[2];
  bool ok = true;
  for (int k = 0; k < 2 && ok; ++k) {
    const std::string w = std::to_string(sizes[k].width), h = std::to_string(sizes[k].height);
    std::vector<Cost> programs, floors;
    for (int round = 0; round < Rounds; ++round) {
      programs.push_back(FrameCost(
          c, {WLPROGRAM}, {"QT_QPA_PLATFORM=wayland", "LC_ALL=C.UTF-8", "WLPROGRAM_SIZE=" + w + "x" + h}));
      floors.push_back(FrameCost(c, {WLFLOOR, w, h}, {}));
    }
    const auto none = [](const Cost& C) { return C.milliseconds < 0; };
    ok = std::none_of(programs.begin(), programs.end(), none) &&
         std::none_of(floors.begin(), floors.end(), none);
    programAt[k] = Median(programs);
    floorAt[k] = Median(floors);
  }
  kill(c.pid, SIGTERM);
  WaitExit(c.pid, 10s);
  fs::remove_all(c.dir);
  if (!ok) {
    std::fprintf(stderr, "wlbench: a client made no frames under weston\n");
    return 1;
  }
  std::printf(
      "Under Wayland (weston headless, pixman), beside the floor (wl_shm, the same cube over the same\n"
      "rectangle), %d interleaved rounds of 3 s, CPU a frame (the client and weston; the frames counted\n"
      "in a run of their own), medians:\n",
      Rounds);
  for (int k = 0; k < 2; ++k) {
    const double r = programAt[k].milliseconds / floorAt[k].milliseconds;
    std::printf(
        "  %-10s program %.3f ms (%.0f frames/s), floor %.3f ms (%.0f frames/s): %.2f (target at most 1.5): "
        "%s\n",
        sizes[k].name, programAt[k].milliseconds, programAt[k].frames, floorAt[k].milliseconds,
        floorAt[k].frames, r, r <= 1.5 ? "met" : "MISSED");
  }
  const double growth = programAt[1].milliseconds / programAt[0].milliseconds;
  std::printf("The program's 3840x2160 frame / its 683x446 frame: %.2f (target at most 1.2): %s\n", growth,
              growth <= 1.2 ? "met" : "MISSED");
  const double perPixel = (programAt[1].resident - programAt[0].resident) / (3840.0 * 2160.0 - 683.0 * 446.0);
  std::printf(
      "The program's memory: %.0f MB at 683x446, %.0f MB at 3840x2160, %.2f bytes a window pixel more\n"
      "(target at most 4): %s\n",
      programAt[0].resident / 1e6, programAt[1].resident / 1e6, perPixel, perPixel <= 4 ? "met" : "MISSED");
  return 0;
}
