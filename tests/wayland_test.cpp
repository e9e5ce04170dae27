// The real program on a Wayland desktop: weston's headless compositor, Qt's Wayland
// plugin, and the compositor's own screenshots to see what it shows.

#include <gtest/gtest.h>

#include <QImage>

// After gtest and Qt: Xlib's macros (None, Bool, Status) would break their headers.
#include "xharness.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class WaylandSession {
public:
  WaylandSession()
  {
    // The compositor's socket and the screenshots live in a private directory
    // (Wayland wants the runtime directory to be the user's alone).
    std::string pattern = (fs::current_path() / "wayland-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return;
    dir = pattern;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    socket = "cubewhirl-test-" + std::to_string(getpid());
    compositor = Spawn({"weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + socket,
                        "--debug", "--width=1024", "--height=768", "--idle-time=0"},
                       Env(), DevNull(), DevNull());
  }

  ~WaylandSession()
  {
    for (pid_t p : {program, compositor})
      if (p > 0) {
        kill(p, SIGKILL);
        WaitExit(p, 10s);
      }
    std::error_code ignored;
    if (!dir.empty())
      fs::remove_all(dir, ignored);
  }

  bool Ok() const { return compositor > 0 && fs::exists(dir / socket); }

  std::vector<std::string> Env() const
  {
    return {"XDG_RUNTIME_DIR=" + dir.string(), "WAYLAND_DISPLAY=" + socket,
            "DISPLAY=", "QT_QPA_PLATFORM=wayland", "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS};
  }

  pid_t StartProgram()
  {
    program = Spawn({ProgramPath()}, Env(), DevNull());
    return program;
  }

  // What the compositor shows now, as it writes it into its working directory.
  QImage Screenshot()
  {
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".png")
        fs::remove(entry.path());
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    const pid_t shooter = Spawn({"weston-screenshooter"}, Env(), DevNull(), DevNull());
    fs::current_path(previous);
    if (shooter <= 0 || WaitExit(shooter, 30s) != std::optional<int>(0))
      return {};
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".png")
        return QImage(QString::fromStdString(entry.path().string())).convertToFormat(QImage::Format_RGB32);
    return {};
  }

  pid_t program = -1;

private:
  fs::path dir;
  std::string socket;
  pid_t compositor = -1;
};

// The cube's front face, 201 px square at rest, shows as that much solid green.
bool ShowsTheFrontFace(const QImage& shot)
{
  const QRgb green = qRgb(Green.r, Green.g, Green.b);
  int count = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      count += shot.pixel(x, y) == green;
  return count >= 195 * 195;
}

TEST(Wayland, TheCubeDrawsNativelyAndSigtermClosesWithExitCodeZero)
{
  WaylandSession session;
  ASSERT_TRUE(Eventually([&] { return session.Ok(); }, 60s)) << "weston could not be started";
  const pid_t program = session.StartProgram();
  ASSERT_GT(program, 0);
  EXPECT_TRUE(Eventually([&] { return ShowsTheFrontFace(session.Screenshot()); }, 60s))
      << "no cube on the compositor's screen";
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
  session.program = -1;
}

} // namespace
