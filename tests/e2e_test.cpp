// The real program under a real X server: started, looked at, typed into and closed
// as a person would.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb Black{0, 0, 0}, White{255, 255, 255}, Green{0, 128, 0};

// Starts a program with some variables set or replaced. The child dies with the test,
// so that nothing outlives a failed run holding ctest's output open.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            int stdoutFd = -1, int stderrFd = -1, int keepFd = -1)
{
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e)
    envStrings.emplace_back(*e);
  for (const std::string& extra : extraEnv) {
    const std::string key = extra.substr(0, extra.find('=') + 1);
    std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(key, 0) == 0; });
    envStrings.push_back(extra);
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : envStrings)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0)
    return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent)
    _exit(127);
  if (stdoutFd >= 0)
    dup2(stdoutFd, 1);
  if (stderrFd >= 0)
    dup2(stderrFd, 2);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != keepFd)
      close(fd);
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

int DevNull()
{
  static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

// Waits for a child to end; its exit code, or nothing when it did not end in time.
std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds limit)
{
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(10ms);
  }
  return std::nullopt;
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s)
{
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition())
      return true;
    std::this_thread::sleep_for(20ms);
  }
  return condition();
}

class RealProgram : public testing::Test {
protected:
  void SetUp() override
  {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp", "-noreset"},
                 {}, DevNull(), DevNull(), fds[1]);
    close(fds[1]);
    ASSERT_GT(xvfb, 0) << "Xvfb could not be started";
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb gave no display";
    display = ":" + number;
    dpy = XOpenDisplay(display.c_str());
    ASSERT_TRUE(dpy);
    // Windows come and go between a query and the next look at them.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }

  void TearDown() override
  {
    if (program > 0) {
      kill(program, SIGKILL);
      waitpid(program, nullptr, 0);
    }
    if (dpy)
      XCloseDisplay(dpy);
    if (xvfb > 0) {
      kill(xvfb, SIGTERM);
      waitpid(xvfb, nullptr, 0);
    }
  }

  void Start(const std::vector<std::string>& env = {})
  {
    std::vector<std::string> all = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"};
    all.insert(all.end(), env.begin(), env.end());
    program = Spawn({CUBEWHIRL_EXE}, all, DevNull());
    ASSERT_GT(program, 0);
    ASSERT_TRUE(Eventually([&] { return (window = FindWindow("Cubewhirl")) != 0; }))
        << "the window did not appear";
    ASSERT_TRUE(Eventually([&] { return Pixel(341, 223) == Green; })) << "no first frame";
  }

  std::string Name(Window w)
  {
    XTextProperty prop;
    std::string name;
    if (XGetWMName(dpy, w, &prop) && prop.value) {
      name.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
      XFree(prop.value);
    }
    return name;
  }

  Window FindWindow(const std::string& title)
  {
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
      for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
            Name(children[i]) == title)
          found = children[i];
      }
      XFree(children);
    }
    return found;
  }

  XWindowAttributes Attributes(Window w)
  {
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, w, &a);
    return a;
  }

  // What the window shows, as a screenshot does.
  std::vector<Rgb> Shot(Window w, int& width, int& height)
  {
    const XWindowAttributes a = Attributes(w);
    width = a.width;
    height = a.height;
    std::vector<Rgb> pixels;
    XImage* img = XGetImage(dpy, w, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
    if (!img)
      return pixels;
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned long p = XGetPixel(img, x, y);
        pixels.push_back({static_cast<int>((p & img->red_mask) >> 16),
                          static_cast<int>((p & img->green_mask) >> 8),
                          static_cast<int>(p & img->blue_mask)});
      }
    XDestroyImage(img);
    return pixels;
  }

  Rgb Pixel(int x, int y)
  {
    XImage* img = XGetImage(dpy, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
      return {-1, -1, -1};
    const unsigned long p = XGetPixel(img, 0, 0);
    const Rgb c{static_cast<int>((p & img->red_mask) >> 16), static_cast<int>((p & img->green_mask) >> 8),
                static_cast<int>(p & img->blue_mask)};
    XDestroyImage(img);
    return c;
  }

  void AskToClose(Window w)
  {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
    XFlush(dpy);
  }

  void Xdotool(const std::vector<std::string>& args)
  {
    std::vector<std::string> all = {"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = Spawn(all, {"DISPLAY=" + display}, DevNull());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(WaitExit(pid, 10s), std::optional<int>(0)) << "xdotool " << args[0];
  }

  void Type(int x, int y, const std::string& text)
  {
    Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
             "click", "1"});
    Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
    Xdotool({"type", "--delay", "2", "--", text});
  }

  void Click(int x, int y)
  {
    Xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y),
             "click", "1"});
  }

  std::vector<Rgb> Frame()
  {
    int w = 0, h = 0;
    return Shot(window, w, h);
  }

  pid_t xvfb = -1;
  pid_t program = -1;
  std::string display;
  Display* dpy = nullptr;
  Window window = 0;
};

TEST_F(RealProgram, ShowsTheCubeAndTheControlsAndClosesWithExitCodeZero)
{
  Start();
  const XWindowAttributes a = Attributes(window);
  EXPECT_EQ(a.width, 683);
  EXPECT_EQ(a.height, 446);

  EXPECT_EQ(Pixel(242, 223), White);
  EXPECT_EQ(Pixel(442, 223), White);
  EXPECT_EQ(Pixel(341, 123), White);
  EXPECT_EQ(Pixel(341, 323), White);
  EXPECT_EQ(Pixel(241, 223), Black);
  EXPECT_EQ(Pixel(443, 223), Black);
  EXPECT_EQ(Pixel(10, 10), Black);

  // The fields and the button where the layout puts them, drawn over the frame.
  for (auto [x, y] : {std::pair{643, 18}, {643, 42}, {643, 66}, {632, 100}})
    EXPECT_NE(Pixel(x, y), Black) << x << "," << y;
  EXPECT_EQ(Pixel(610, 18), Black);
  EXPECT_EQ(Pixel(672, 18), Black);

  AskToClose(window);
  EXPECT_EQ(WaitExit(program, 10s), std::optional<int>(0));
  program = -1;
}

TEST_F(RealProgram, SetMakesTheCubeTurnAndABadFieldIsAnsweredWhileItTurns)
{
  Start({"LC_ALL=C"});
  const std::vector<Rgb> still = Frame();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Frame(), still) << "the cube moved before any SET";

  Type(643, 18, "0.02");
  Type(643, 42, "0.03");
  Type(643, 66, "-0.01");
  Click(632, 100);
  ASSERT_TRUE(Eventually([&] { return Frame() != still; })) << "the cube does not turn";
  const std::vector<Rgb> one = Frame();
  ASSERT_TRUE(Eventually([&] { return Frame() != one; }));

  Type(643, 18, "abc");
  Click(632, 100);
  Window box = 0;
  ASSERT_TRUE(Eventually([&] { return (box = FindWindow("cubewhirl")) != 0; }))
      << "no message box";
  const std::vector<Rgb> behind = Frame();
  EXPECT_TRUE(Eventually([&] { return Frame() != behind; })) << "the cube stopped behind the box";

  AskToClose(box);
  ASSERT_TRUE(Eventually([&] { return FindWindow("cubewhirl") == 0; })) << "the box did not close";
  AskToClose(window);
  EXPECT_EQ(WaitExit(program, 10s), std::optional<int>(0));
  program = -1;
}

TEST(NoDisplay, SaysSoInOneLineAndEndsWithAnError)
{
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid =
      Spawn({CUBEWHIRL_EXE}, {"DISPLAY=", "QT_QPA_PLATFORM=xcb", "WAYLAND_DISPLAY="}, DevNull(), fds[1]);
  close(fds[1]);
  ASSERT_GT(pid, 0);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  const std::optional<int> code = WaitExit(pid, 10s);
  ASSERT_TRUE(code);
  EXPECT_EQ(*code, 1);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("display"), std::string::npos) << said;
}

} // namespace
