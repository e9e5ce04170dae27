// The real program on a Wayland desktop: weston's headless compositor, Qt's Wayland
// plugin, and the compositor's own screenshots to see what it shows.

#include "rows.h"

#include <gtest/gtest.h>

#include <QImage>

// After gtest and Qt: Xlib's macros (None, Bool, Status) would break their headers.
#include "xharness.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using rows::PrintTo;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// weston, headless unless told otherwise: with Options for its backend and screen,
// and CompositorEnv over the session's own variables (an X server's DISPLAY).
const std::vector<std::string> Headless = {"--backend=headless-backend.so", "--use-pixman", "--debug",
                                           "--width=1024", "--height=768"};

class WaylandSession {
public:
  explicit WaylandSession(const std::vector<std::string>& Options = Headless,
                          const std::vector<std::string>& CompositorEnv = {})
  {
    // The compositor's socket and the screenshots live in a private directory
    // (Wayland wants the runtime directory to be the user's alone).
    std::string pattern = (fs::current_path() / "wayland-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      return;
    dir = pattern;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    socket = "cubewhirl-test-" + std::to_string(getpid());
    std::vector<std::string> args = {"weston", "--socket=" + socket, "--idle-time=0"};
    args.insert(args.end(), Options.begin(), Options.end());
    std::vector<std::string> env = Env();
    env.insert(env.end(), CompositorEnv.begin(), CompositorEnv.end());
    compositor = Spawn(args, env, DevNull(), DevNull());
  }

  ~WaylandSession()
  {
    others.push_back(program);
    others.push_back(compositor);
    for (pid_t p : others)
      if (p > 0) {
        kill(p, SIGKILL);
        WaitExit(p, 10s);
      }
    std::error_code ignored;
    if (!dir.empty())
      fs::remove_all(dir, ignored);
  }

  const fs::path& Dir() const { return dir; }

  // Another client of the compositor's, ended with the session.
  pid_t StartClient(const std::vector<std::string>& Args)
  {
    others.push_back(Spawn(Args, Env(), DevNull(), DevNull()));
    return others.back();
  }

  bool Ok() const { return compositor > 0 && fs::exists(dir / socket); }

  // The compositor goes from under its clients.
  void KillCompositor()
  {
    kill(compositor, SIGKILL);
    WaitExit(compositor, 10s);
    compositor = -1;
  }

  // What the user may have set for Qt's Wayland client is left out, so that the
  // program's own choices are what is tested.
  std::vector<std::string> Env() const
  {
    return {"XDG_RUNTIME_DIR=" + dir.string(),
            "WAYLAND_DISPLAY=" + socket,
            "DISPLAY=",
            "QT_QPA_PLATFORM=wayland",
            "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION",
            "LSAN_OPTIONS=print_suppressions=0:suppressions=" LSAN_SUPPRESSIONS};
  }

  // The program, with its standard error kept in the session's directory.
  pid_t StartProgram(const std::vector<std::string>& Extra = {})
  {
    std::vector<std::string> env = Env();
    env.insert(env.end(), Extra.begin(), Extra.end());
    const int err = open((dir / "program.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    program = Spawn({ProgramPath()}, env, DevNull(), err);
    if (err >= 0)
      close(err);
    return program;
  }

  std::string ProgramErrors() const
  {
    std::ifstream in(dir / "program.err");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
  std::vector<pid_t> others;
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

// The file names of the shared objects a process has mapped.
std::set<std::string> MappedFiles(pid_t Pid)
{
  std::set<std::string> names;
  std::ifstream maps("/proc/" + std::to_string(Pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (const std::size_t slash = line.rfind('/'); slash != std::string::npos)
      names.insert(line.substr(slash + 1));
  return names;
}

std::vector<std::string> Matching(const std::set<std::string>& Names, const std::vector<std::string>& Parts)
{
  std::vector<std::string> found;
  for (const std::string& name : Names)
    for (const std::string& part : Parts)
      if (name.find(part) != std::string::npos)
        found.push_back(name);
  return found;
}

// What a GL client buffer integration brings in: Qt's plugin for it, Mesa's EGL, its
// software driver and the LLVM under that.
const std::vector<std::string> GraphicsStack = {"libqt-plugin-wayland-egl", "libEGL_mesa", "swrast_dri",
                                                "libLLVM"};

class Wayland : public testing::Test {
protected:
  // Starts the program on the compositor and waits until its cube shows.
  void ShowTheCube(const std::vector<std::string>& Extra = {})
  {
    ASSERT_TRUE(Eventually([&] { return session.Ok(); }, 60s)) << "weston could not be started";
    program = session.StartProgram(Extra);
    ASSERT_GT(program, 0);
    ASSERT_TRUE(Eventually([&] { return ShowsTheFrontFace(session.Screenshot()); }, 60s))
        << "no cube on the compositor's screen";
  }

  void SigtermEndsItWithExitCodeZero()
  {
    ASSERT_EQ(kill(program, SIGTERM), 0);
    EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0));
    session.program = -1;
  }

  WaylandSession session;
  pid_t program = -1;
};

TEST_F(Wayland, ACompositorThatGoesEndsItWithOneLineAndExitCodeOne)
{
  ASSERT_NO_FATAL_FAILURE(ShowTheCube());
  session.KillCompositor();
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(1));
  session.program = -1;
  EXPECT_EQ(session.ProgramErrors(), "cubewhirl: the connection to the display was lost\n");
}

TEST_F(Wayland, TheCubeDrawsNativelyAndSigtermClosesWithExitCodeZero)
{
  ASSERT_NO_FATAL_FAILURE(ShowTheCube());
  SigtermEndsItWithExitCodeZero();
}

// The program paints with a raster painter: it loads no GL stack to do so, and says
// nothing about the one it did not load.
TEST_F(Wayland, PaintsWithoutLoadingAGraphicsStack)
{
  ASSERT_NO_FATAL_FAILURE(ShowTheCube());
  EXPECT_EQ(Matching(MappedFiles(program), GraphicsStack), std::vector<std::string>{});
  SigtermEndsItWithExitCodeZero();
  EXPECT_EQ(session.ProgramErrors().find("client buffer integration"), std::string::npos)
      << session.ProgramErrors();
}

// A user who names a client buffer integration gets it. Only Qt's own plugin is
// looked for: what it loads under it is the machine's drivers' business, and so are
// its leaks.
TEST_F(Wayland, AClientBufferIntegrationTheUserAsksForIsLoaded)
{
  ASSERT_NO_FATAL_FAILURE(
      ShowTheCube({"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=wayland-egl", "ASAN_OPTIONS=detect_leaks=0"}));
  EXPECT_EQ(Matching(MappedFiles(program), {"libqt-plugin-wayland-egl"}).size(), 1u);
}

// The frames go to a surface of their own, which Qt makes a subsurface that shows each
// commit without waiting for the window's (desynchronised): were either to stop
// holding, this would say so. That surface takes buffers of the program's own, which
// the compositor shows and gives back, and asks for no frame callback (Qt's backing
// store asks for one at each commit); named, it takes the backing store's instead. The
// widget path, named, makes no subsurface.
struct PathCase {
  const char* name;
  std::vector<std::string> env;
  bool ownSurface;
  bool ownBuffers;
};

class FramePath : public Wayland, public testing::WithParamInterface<PathCase> {};

// What comes after From in the log up to the next of Until.
std::string Between(const std::string& Log, std::size_t From, char Until)
{
  return Log.substr(From, Log.find(Until, From) - From);
}

TEST_P(FramePath, TheCubeShowsThroughItsOwnSubsurfaceOrTheWindows)
{
  std::vector<std::string> env = GetParam().env;
  env.push_back("WAYLAND_DEBUG=client");
  ASSERT_NO_FATAL_FAILURE(ShowTheCube(env));
  SigtermEndsItWithExitCodeZero();
  const std::string log = session.ProgramErrors();
  // "-> wl_subcompositor@5.get_subsurface(new id wl_subsurface@20, wl_surface@17, wl_surface@7)"
  const std::size_t made = log.find(".get_subsurface(new id wl_subsurface@");
  EXPECT_EQ(made != std::string::npos, GetParam().ownSurface);
  if (made == std::string::npos || !GetParam().ownSurface)
    return;
  EXPECT_EQ(log.find(".get_subsurface(", made + 1), std::string::npos) << "more than one subsurface";
  const std::string subsurface = Between(log, log.find('@', made + 25) + 1, ',');
  const std::size_t surfaceAt = log.find("wl_surface@", made) + 11;
  const std::string surface = Between(log, surfaceAt, ',');
  EXPECT_NE(log.find("wl_subsurface@" + subsurface + ".set_desync()"), std::string::npos) << log;
  EXPECT_NE(log.find("wl_surface@" + surface + ".commit()", made), std::string::npos)
      << "the cube's surface shows nothing";
  // A subsurface is on the screen only once its parent has committed after it was
  // made.
  const std::string parent = Between(log, log.find("wl_surface@", surfaceAt) + 11, ')');
  EXPECT_NE(log.find("wl_surface@" + parent + ".commit()", made), std::string::npos)
      << "the window did not commit after its subsurface was made";
  const std::string frame = "wl_surface@" + surface + ".frame(new id wl_callback@";
  const std::size_t asked = log.find(frame, made);
  if (GetParam().ownBuffers) {
    EXPECT_EQ(asked, std::string::npos) << "the cube's surface asks for frame callbacks";
    // "-> wl_surface@17.attach(wl_buffer@25, 0, 0)", then "wl_buffer@25.release()".
    const std::string attach = "wl_surface@" + surface + ".attach(wl_buffer@";
    const std::size_t attached = log.find(attach, made);
    ASSERT_NE(attached, std::string::npos) << "no buffer for the cube's surface";
    const std::string buffer = Between(log, attached + attach.size(), ',');
    const std::size_t createdAt = log.rfind("create_buffer(new id wl_buffer@" + buffer + ",", attached);
    ASSERT_NE(createdAt, std::string::npos);
    const std::size_t poolAt = log.rfind("wl_shm_pool@", createdAt) + 12;
    const std::string pool = Between(log, poolAt, '.');
    // "-> wl_shm@21.create_pool(new id wl_shm_pool@24, fd 4, 509796)"
    const std::size_t poolMade = log.rfind(".create_pool(new id wl_shm_pool@" + pool + ",", createdAt);
    ASSERT_NE(poolMade, std::string::npos);
    const std::string shm = Between(log, log.rfind("wl_shm@", poolMade) + 7, '.');
    const std::string windowsAttach = "wl_surface@" + parent + ".attach(wl_buffer@";
    const std::size_t windowsBuffer = log.find(windowsAttach);
    ASSERT_NE(windowsBuffer, std::string::npos);
    const std::size_t windowsPool = log.rfind(
        ".create_pool(", log.rfind("create_buffer(new id wl_buffer@" +
                                       Between(log, windowsBuffer + windowsAttach.size(), ',') + ",",
                                   windowsBuffer));
    EXPECT_NE(Between(log, log.rfind("wl_shm@", windowsPool) + 7, '.'), shm)
        << "the cube's buffers come from Qt's backing store";
    EXPECT_NE(log.find("wl_buffer@" + buffer + ".release()", attached), std::string::npos)
        << "the compositor never gave the cube's first buffer back";
    return;
  }
  ASSERT_NE(asked, std::string::npos) << "the cube's surface asks for no frame";
  const std::string callback = Between(log, asked + frame.size(), ')');
  EXPECT_NE(log.find("wl_callback@" + callback + ".done(", asked), std::string::npos)
      << "the compositor never showed the cube's surface";
}

const PathCase Paths[] = {{"ThroughASubsurfaceOfItsOwn", {}, true, true},
                          {"ThroughTheSubsurfacesBackingStore", {"CUBEWHIRL_FRAME_PATH=store"}, true, false},
                          {"ThroughTheWindowsPaint", {"CUBEWHIRL_FRAME_PATH=widget"}, false, false}};
INSTANTIATE_TEST_SUITE_P(Path, FramePath, testing::ValuesIn(Paths), RowName);

// weston in a window of a private X server, with its kiosk shell, whose one window
// fills the output: a Wayland desktop that takes clicks and typing from outside
// (through the X server) and whose screen is that window's pixels.
class WaylandDesktop : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(x.Ok()) << x.Failure();
    session.emplace(std::vector<std::string>{"--backend=x11-backend.so", "--use-pixman",
                                             "--shell=kiosk-shell.so", "--width=1024", "--height=700"},
                    std::vector<std::string>{"DISPLAY=" + x.DisplayName()});
    ASSERT_TRUE(Eventually([&] {
      return session->Ok() && (screen = x.Find("Weston Compositor - screen0")) != 0;
    })) << "weston could not be started on X";
  }

  // Whether a field's text runs to its right end: ink in the last six of the 41
  // columns inside it.
  bool FilledToTheRight(int Row)
  {
    const Spot f = FieldSpot(Row, 1024);
    for (int col = f.x + 14; col <= f.x + 20; ++col)
      for (int row = f.y - 7; row <= f.y + 7; ++row)
        if (const Rgb c = x.Pixel(screen, col, row); c.r + c.g + c.b < 3 * 100)
          return true;
    return false;
  }

  // The square where the cube turns, in the middle of the 1024 x 700 window.
  std::vector<Rgb> Cube()
  {
    const std::vector<Rgb> all = x.Shot(screen);
    std::vector<Rgb> square;
    for (int y = 350 - 175; y <= 350 + 175; ++y)
      for (int col = 512 - 175; col <= 512 + 175; ++col)
        square.push_back(all[static_cast<std::size_t>(y * 1024 + col)]);
    return square;
  }

  XSession x;
  std::optional<WaylandSession> session;
  Window screen = 0;
};

// Qt reads another program's Wayland clipboard on the GUI thread and holds the event
// loop until the text is all in. A paste that takes its time leaves the cube turning
// meanwhile, and the text comes in whole; copied, it goes into another field, and
// into a program started after this one has gone, from weston's own copy of it.
TEST_F(WaylandDesktop, APasteThatTakesItsTimeLeavesTheCubeTurning)
{
  const std::string asked = (session->Dir() / "asked").string(), go = (session->Dir() / "go").string();
  ASSERT_GT(session->StartClient({WL_CLIPBOARD_OWNER, "4000000", asked, go}), 0);
  ASSERT_TRUE(Eventually([&] { return fs::exists(asked + ".ready"); })) << "nobody owns the clipboard";
  // Qt's Wayland clipboard is never deleted at exit, and with it what the program
  // gave it (the copy below): a sanitized program's leaks there are Qt's.
  const pid_t program = session->StartProgram({"LC_ALL=C", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_GT(program, 0);
  // The window at the output's size, the fields and SET painted.
  ASSERT_TRUE(Eventually([&] {
    for (const Spot s :
         {FieldFaceSpot(0, 1024), FieldFaceSpot(1, 1024), FieldFaceSpot(2, 1024), SetFaceSpot(1024)})
      if (x.Pixel(screen, s.x, s.y) == Black)
        return false;
    return x.Pixel(screen, 512, 350) == Green;
  })) << "no window with its cube and controls";
  // From the keyboard (weston takes the pointer from the X server as it moves, not
  // as xdotool places it): the first field has the focus, its text selected, and Tab
  // selects the next one's.
  for (const char* speed : {"0.05", "0.03", "0.01"})
    ASSERT_TRUE(x.Xdotool({"type", "--delay", "2", speed}) && x.Key("Tab"));
  ASSERT_TRUE(x.Key("space"));
  const std::vector<Rgb> still = Cube();
  ASSERT_TRUE(Eventually([&] { return Cube() != still; })) << "the cube does not turn";

  ASSERT_FALSE(FilledToTheRight(2)) << "the field's short text fills it";
  // Back from SET to the third field, its text selected, and the paste over it.
  ASSERT_TRUE(x.Key("shift+Tab") && x.Key("ctrl+v"));
  ASSERT_TRUE(Eventually([&] { return fs::exists(asked); })) << "the paste asked the other program nothing";
  // Two frames after the one on the screen as it was asked: the compositor may show
  // one that was on its way.
  for (int frame = 0; frame < 2; ++frame) {
    const std::vector<Rgb> before = Cube();
    ASSERT_TRUE(Eventually([&] { return Cube() != before; }, 30s))
        << "the cube stood still while the text came in";
  }
  std::ofstream{go};
  ASSERT_TRUE(Eventually([&] { return FilledToTheRight(2); })) << "the text is not in the field";
  // Copied, and pasted in the field before: the program's own clipboard, read within
  // the paste's hold of the loop.
  ASSERT_FALSE(FilledToTheRight(1));
  ASSERT_TRUE(x.Key("ctrl+a") && x.Key("ctrl+c") && x.Key("shift+Tab") && x.Key("ctrl+v"));
  EXPECT_TRUE(Eventually([&] { return FilledToTheRight(1); })) << "the copy is not in the field before";
  ASSERT_EQ(kill(program, SIGTERM), 0);
  EXPECT_EQ(WaitExit(program, 60s), std::optional<int>(0)) << session->ProgramErrors();
  session->program = -1;

  // weston's clipboard read the copy as it was made, and offers it now that the
  // program has gone: another one pastes it, over its first field's selected text.
  ASSERT_GT(session->StartProgram({"LC_ALL=C", "ASAN_OPTIONS=detect_leaks=0"}), 0);
  ASSERT_TRUE(Eventually([&] {
    const Spot f = FieldFaceSpot(0, 1024);
    return x.Pixel(screen, f.x, f.y) != Black && x.Pixel(screen, 512, 350) == Green;
  })) << "no second window";
  ASSERT_FALSE(FilledToTheRight(0));
  ASSERT_TRUE(x.Key("ctrl+v"));
  EXPECT_TRUE(Eventually([&] { return FilledToTheRight(0); })) << "the compositor's copy did not come in";
  ASSERT_EQ(kill(session->program, SIGTERM), 0);
  EXPECT_EQ(WaitExit(session->program, 60s), std::optional<int>(0)) << session->ProgramErrors();
  session->program = -1;
}

} // namespace
