// A long run of the real program under Xvfb: SET every 200 ms with valid and invalid
// texts in turn, and resizes, while the cube turns. The process must stay alive,
// keep its memory, and show no box but "Enter a valid number.".

#include <gtest/gtest.h>

// After gtest: Xlib's macros would break its headers.
#include "xharness.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Takes the number from the VmRSS line of the process's status: for "VmRSS:   51200 kB", stol
// skips the blanks, stops at the unit and gives 51200. The result is -1 when the file or the line
// is absent, as once the process has ended.
long ResidentKilobytes(pid_t pid)
{
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return std::stol(line.substr(6));
  return -1;
}

// With WNOHANG, waitpid gives 0 only while the child still runs. A child that has ended is reaped
// here, so its exit status cannot be collected afterwards.
bool Alive(pid_t pid)
{
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

struct Size {
  int width, height;
};

TEST(Soak, RunsOnKeepsItsMemoryAndShowsOnlyTheNumberMessage)
{
  const char* env = std::getenv("SOAK_SECONDS");
  // A text that is no number counts as 0 seconds, and the loop below then makes no round.
  const auto span = std::chrono::seconds(env ? std::atoi(env) : 20);

  XSession x;
  ASSERT_TRUE(x.Ok()) << x.Failure();
  const pid_t program = x.StartProgram({"LC_ALL=C"});
  Window window = 0;
  ASSERT_TRUE(Eventually([&] { return (window = x.Find("Cubewhirl")) != 0; }));
  ASSERT_TRUE(Eventually([&] { return x.Pixel(window, 341, 223) == Green; }));

  Size size{683, 446};
  // Keeps size in step with the window, because the places to type and click are worked out from
  // its width.
  auto resize = [&](Size to) {
    x.Resize(window, to.width, to.height);
    Eventually([&] { return x.Attributes(window).width == to.width; }, 2s);
    size = to;
  };
  // These two fields stay valid throughout, so the first field's text alone decides whether SET is
  // answered with a box.
  for (int row : {1, 2}) {
    const Spot f = FieldSpot(row, size.width);
    ASSERT_TRUE(x.Type(window, f.x, f.y, "0.013"));
  }

  const Size sizes[] = {{683, 446}, {900, 600}, {1001, 701}, {700, 450}, {1270, 1000}, {800, 300}};
  std::optional<std::pair<int, int>> boxSize;
  long baseline = -1;
  int sets = 0, boxes = 0;
  const auto start = Clock::now();
  auto lastResize = start;
  for (bool valid = true; Clock::now() - start < span; valid = !valid) {
    const auto round = Clock::now();
    ASSERT_TRUE(Alive(program)) << "the program ended";
    ASSERT_EQ(x.Find("cubewhirl"), 0u) << "a box is open that no invalid text asked for";

    if (round - lastResize > 1s) {
      if (sets % 25 == 0) {
        resize({1, 1}); // nearly nothing, then back
        std::this_thread::sleep_for(30ms);
      }
      // The index moves on once in five SETs: after 12 of them, 12 / 5 = 2 picks 1001 x 701.
      resize(sizes[static_cast<std::size_t>(sets / 5) % std::size(sizes)]);
      lastResize = round;
    }
    // Measured at the same size as the final reading, so that a different window size does not
    // pass for growth.
    if (baseline < 0 && round - start > 10s) {
      resize({683, 446});
      std::this_thread::sleep_for(300ms);
      baseline = ResidentKilobytes(program);
    }

    const Spot f = FieldSpot(0, size.width), set = SetSpot(size.width);
    ASSERT_TRUE(x.Type(window, f.x, f.y, valid ? "0.02" : "0.02x"));
    ASSERT_TRUE(x.Click(window, set.x, set.y));
    ++sets;
    if (!valid) {
      Window box = 0;
      ASSERT_TRUE(Eventually([&] { return (box = x.Find("cubewhirl")) != 0; }, 60s)) << "no message";
      const XWindowAttributes a = x.Attributes(box);
      // Every box must be the same one: the number message, never an error report.
      if (!boxSize)
        boxSize = std::pair{a.width, a.height};
      EXPECT_EQ(std::pair(a.width, a.height), *boxSize) << "a different box appeared";
      ++boxes;
      x.AskToClose(box);
      // The next round begins by asserting that no box is open, so this one must be gone first.
      ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") == 0; }, 60s));
    }
    std::this_thread::sleep_until(round + 200ms);
  }

  resize({683, 446});
  std::this_thread::sleep_for(300ms);
  const long end = ResidentKilobytes(program);
  std::printf("soak: %d SETs, %d messages over %lld s; resident %ld kB after 10 s, %ld kB at the end\n", sets,
              boxes, static_cast<long long>(span.count()), baseline, end);
  ASSERT_TRUE(Alive(program));
  // No baseline exists if the run ended before its 10 s mark; the growth is then not judged.
  if (baseline > 0) {
    EXPECT_LT(end - baseline, 1024) << "resident memory grew by " << end - baseline << " kB";
  }
  x.AskToClose(window);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
}

} // namespace
