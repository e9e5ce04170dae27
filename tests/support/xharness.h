#pragma once

// A private X server (Xvfb) with the real program in it, looked at and driven from
// outside as a person would: screenshots, clicks, typing, the window manager's close.

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb Black{0, 0, 0}, White{255, 255, 255}, Green{0, 128, 0};
// The window's background colour, Qt's default palette.
constexpr Rgb Background{239, 239, 239};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Points inside the speed fields (Row 0 to 2) and inside SET, in a window of the
// given width: the controls are anchored to its right edge.
struct Spot {
  int x, y;
};
constexpr Spot FieldSpot(int Row, int WindowWidth = 683)
{
  return {WindowWidth - 683 + 643, 18 + 24 * Row};
}
constexpr Spot SetSpot(int WindowWidth = 683)
{
  return {WindowWidth - 683 + 632, 100};
}
// Inside a field and SET, where no text reaches whatever the font: the controls'
// own colour.
constexpr Spot FieldFaceSpot(int Row, int WindowWidth = 683)
{
  return {WindowWidth - 683 + 664, 18 + 24 * Row};
}
constexpr Spot SetFaceSpot(int WindowWidth = 683)
{
  return {WindowWidth - 683 + 601, 93};
}

// The program under test, as built.
const char* ProgramPath();

// Starts a program with some variables set or replaced ("NAME=value"), or removed
// ("NAME"). The child dies with its parent, so nothing outlives a failed run holding
// its output open.
pid_t Spawn(const std::vector<std::string>& Args, const std::vector<std::string>& Env, int StdoutFd = -1,
            int StderrFd = -1, int KeepFd = -1);

int DevNull();

// A child's exit code, or nothing when it did not end in time.
std::optional<int> WaitExit(pid_t Pid, std::chrono::milliseconds Limit);

bool Eventually(const std::function<bool()>& Condition,
                std::chrono::milliseconds Limit = std::chrono::seconds(60));

// Stops a child process (SIGSTOP) and waits until it has stopped; lets it go on.
bool Freeze(pid_t Pid);
void Thaw(pid_t Pid);

// User and system CPU time of a process so far, in seconds.
double CpuSeconds(pid_t Pid);

class XSession {
public:
  // Starts Xvfb on a free display with one screen of the given size and colour
  // depth, and any more of Xvfb's options. With a cookie, the server lets in only the
  // clients that show it: this session does, a program started with XAUTHORITY
  // elsewhere does not.
  explicit XSession(int ScreenWidth = 1280, int ScreenHeight = 1024, int ColourDepth = 24,
                    bool Cookie = false, const std::vector<std::string>& ServerOptions = {});
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Ok() const { return dpy != nullptr; }
  // Why the server is not there, when it is not.
  const std::string& Failure() const { return failure; }
  const std::string& DisplayName() const { return display; }
  Display* Dpy() const { return dpy; }
  pid_t ServerPid() const { return server; }

  // Starts the program under test with DISPLAY set and the xcb platform, with any
  // command-line arguments after its name, and any command before it (a wrapper
  // that sets limits, for example).
  pid_t StartProgram(const std::vector<std::string>& Env = {}, const std::vector<std::string>& Args = {},
                     const std::vector<std::string>& Before = {}, int StderrFd = -1);

  // Kills the server under its clients, this session's own connection closed first.
  void KillServer();

  // A viewable top-level window with this title, or 0; how many there are.
  Window Find(const std::string& Title);
  int Count(const std::string& Title);

  XWindowAttributes Attributes(Window W);
  Rgb Pixel(Window W, int X, int Y);
  std::vector<Rgb> Shot(Window W);

  // Gives the screen behind all windows one colour, so that a part of a window that
  // its program has not painted yet can be told apart.
  void FillRoot(Rgb Colour);

  // Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
  void AskToClose(Window W);
  void Resize(Window W, int Width, int Height);

  // The icon names that window managers read: the ICCCM one and the EWMH one.
  std::string IconName(Window W);
  std::string NetIconName(Window W);

  // Runs xdotool against this display; true when it succeeded.
  bool Xdotool(const std::vector<std::string>& Args);
  bool Click(Window W, int X, int Y);
  bool Type(Window W, int X, int Y, const std::string& Text);
  bool Key(const std::string& Keys);

  // The speed fields (Row 0 to 2) and SET, where a person clicks them; they keep
  // their distance from the window's right edge.
  bool TypeInField(Window W, int Row, const std::string& Text);
  bool ClickSet(Window W);

private:
  pid_t server = -1;
  std::vector<pid_t> programs;
  std::string display;
  std::string failure;
  std::string cookieFile;
  Display* dpy = nullptr;
};
