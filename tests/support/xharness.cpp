/*
 * Starts child processes and drives a private X server with the program under test in it. Spawn is
 * the one place where children are made; the XSession constructor uses it for Xvfb, StartProgram
 * for the program and Xdotool for simulated input. The constructor learns the display number
 * through a pipe and then opens the session's own Xlib connection, through which windows are
 * found, read and resized. Those window methods use the connection unchecked, so Ok() must hold
 * before they are called. The destructor ends the programs first, then the connection, then the
 * server.
 */
#include "xharness.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const char* ProgramPath()
{
  return CUBEWHIRL_EXE;
}

// Everything that allocates is done before the fork, so the child only makes plain calls on
// finished arrays. Returns the child's id, or -1 when the fork fails; a program that cannot be
// executed shows up later as exit status 127. The program is looked up on the parent's PATH, not
// on one given in Env.
pid_t Spawn(const std::vector<std::string>& Args, const std::vector<std::string>& Env, int StdoutFd,
            int StderrFd, int KeepFd)
{
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e)
    envStrings.emplace_back(*e);
  for (const std::string& extra : Env) {
    // The key keeps its "=", so "DISPLAY=:5" replaces DISPLAY but leaves a longer name that begins
    // the same. Entries apply in order, so the last one for a name wins.
    const std::size_t equals = extra.find('=');
    const std::string key = equals == std::string::npos ? extra + "=" : extra.substr(0, equals + 1);
    std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(key, 0) == 0; });
    if (equals != std::string::npos)
      envStrings.push_back(extra);
  }
  std::vector<char*> argv, envp;
  for (const std::string& a : Args)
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
  // The death signal is only sent for a parent that ends after the prctl call. If the parent was
  // gone before it, the child has a new parent by now and ends itself.
  if (getppid() != parent)
    _exit(127);
  if (StdoutFd >= 0)
    dup2(StdoutFd, 1);
  if (StderrFd >= 0)
    dup2(StderrFd, 2);
  // Descriptors the child inherits by accident would keep pipes open, and a reader at the other
  // end would never see the end of its input. The copies on 1 and 2 stay.
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != KeepFd)
      close(fd);
  execvpe(argv[0], argv.data(), envp.data());
  // _exit skips the parent's exit handlers and buffered output, which the fork duplicated.
  _exit(127);
}

// Opened once and shared, so callers must not close it. Close-on-exec does not carry over to the
// copies that Spawn makes with dup2.
int DevNull()
{
  static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

// A child ended by a signal gives 128 plus its number, so SIGKILL (9) reads as 137. A result also
// reaps the child: asking again for the same one runs out the limit and gives nothing.
std::optional<int> WaitExit(pid_t Pid, std::chrono::milliseconds Limit)
{
  const auto end = Clock::now() + Limit;
  while (Clock::now() < end) {
    int status = 0;
    if (waitpid(Pid, &status, WNOHANG) == Pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(5ms);
  }
  return std::nullopt;
}

bool Eventually(const std::function<bool()>& Condition, std::chrono::milliseconds Limit)
{
  const auto end = Clock::now() + Limit;
  while (Clock::now() < end) {
    if (Condition())
      return true;
    std::this_thread::sleep_for(5ms);
  }
  // One last look after the deadline: the condition may have come true during the last sleep, and
  // with a limit of zero this is the only check.
  return Condition();
}

bool Freeze(pid_t Pid)
{
  if (kill(Pid, SIGSTOP) != 0)
    return false;
  int status = 0;
  // WUNTRACED makes waitpid report a stop as well as an end. A child that ended instead is reaped
  // here and gives false.
  return waitpid(Pid, &status, WUNTRACED) == Pid && WIFSTOPPED(status);
}

void Thaw(pid_t Pid)
{
  kill(Pid, SIGCONT);
}

double CpuSeconds(pid_t Pid)
{
  std::ifstream in("/proc/" + std::to_string(Pid) + "/stat");
  std::string line;
  std::getline(in, line);
  // The fields after the command name, which is in parentheses and may hold spaces.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // The first word after the name is field 3, the state; 14 and 15 are user and system time in
  // clock ticks. At 100 ticks a second, 150 and 50 give 2.0 seconds.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14)
      utime = std::stoull(field);
    if (i == 15)
      stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {

// An authority file as Xau writes it: one MIT-MAGIC-COOKIE-1 entry for any address
// and display, each field behind its length, big-endian.
bool WriteCookieFile(const std::string& Path, const std::string& Cookie)
{
  std::string entry;
  auto field = [&](const std::string& Bytes) {
    // The length takes two bytes, high one first: the 18 characters of the protocol name give 0x00
    // 0x12.
    entry += static_cast<char>(Bytes.size() >> 8);
    entry += static_cast<char>(Bytes.size() & 0xff);
    entry += Bytes;
  };
  entry += "\xff\xff"; // FamilyWild
  field("");
  field("");
  field("MIT-MAGIC-COOKIE-1");
  field(Cookie);
  std::ofstream out(Path, std::ios::binary);
  out << entry;
  // The flush brings a failed write to light before the result is taken.
  return static_cast<bool>(out.flush());
}

const std::string TestCookie = "cubewhirl-tests!"; // 16 bytes

} // namespace

// Each early return leaves a reason in failure and dpy null, so Ok() is false. The destructor
// still runs and clears up what had been started.
XSession::XSession(int ScreenWidth, int ScreenHeight, int ColourDepth, bool Cookie,
                   const std::vector<std::string>& ServerOptions)
{
  int fds[2];
  if (pipe(fds) != 0) {
    failure = "Xvfb could not be started: no pipe for its display number";
    return;
  }
  std::vector<std::string> command = {"Xvfb",
                                      "-displayfd",
                                      std::to_string(fds[1]),
                                      "-screen",
                                      "0",
                                      std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x" +
                                          std::to_string(ColourDepth),
                                      "-nolisten",
                                      "tcp",
                                      "-noreset"};
  command.insert(command.end(), ServerOptions.begin(), ServerOptions.end());
  if (Cookie) {
    std::string path = (std::filesystem::temp_directory_path() / "cubewhirl-cookie-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0 || close(fd) != 0 || !WriteCookieFile(path, TestCookie)) {
      failure = "Xvfb could not be started: no file for its cookie";
      return;
    }
    cookieFile = path;
    command.insert(command.end(), {"-auth", cookieFile});
  }
  // The number on the command line must be an open descriptor in the child, so this one is kept
  // through Spawn's closing loop.
  server = Spawn(command, {}, DevNull(), DevNull(), fds[1]);
  // With this copy left open, the read below would never see the end of the pipe if the server
  // died without writing.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(fds[0]);
  if (number.empty()) {
    const std::optional<int> status = WaitExit(server, 10s);
    if (status)
      server = -1; // reaped: its number may be another process's by now
    failure = "Xvfb did not start: " +
              (status ? "it ended with exit status " + std::to_string(*status) : "it gave no display number");
    return;
  }
  display = ":" + number;
  // Xlib takes the cookie from here instead of from an authority file, so it must be set before
  // the display is opened. The setting holds for the whole process and is therefore taken back
  // right after. The length leaves out the terminating zero.
  static char cookieName[] = "MIT-MAGIC-COOKIE-1";
  std::string cookie = TestCookie;
  if (Cookie)
    XSetAuthorization(cookieName, static_cast<int>(sizeof cookieName - 1), cookie.data(),
                      static_cast<int>(cookie.size()));
  dpy = XOpenDisplay(display.c_str());
  if (Cookie)
    XSetAuthorization(nullptr, 0, nullptr, 0);
  if (!dpy) {
    failure = "Xvfb started, but its display " + display + " cannot be opened";
    return;
  }
  // Windows come and go between a query and the next look at them.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

XSession::~XSession()
{
  for (pid_t p : programs) {
    kill(p, SIGKILL);
    waitpid(p, nullptr, 0);
  }
  if (dpy)
    XCloseDisplay(dpy);
  // After KillServer this is still the id of a child not yet waited for, and the wait here
  // collects it.
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  if (!cookieFile.empty())
    unlink(cookieFile.c_str());
}

void XSession::KillServer()
{
  // Xlib ends its program when a connection it still uses breaks.
  if (dpy)
    XCloseDisplay(dpy);
  // Makes Ok() false and keeps the destructor from closing the connection a second time.
  dpy = nullptr;
  kill(server, SIGKILL);
}

pid_t XSession::StartProgram(const std::vector<std::string>& Env, const std::vector<std::string>& Args,
                             const std::vector<std::string>& Before, int StderrFd)
{
  // The suppressions only matter to a sanitized build of the program.
  std::vector<std::string> all = {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                  "LSAN_OPTIONS=print_suppressions=0:suppressions=" LSAN_SUPPRESSIONS};
  // The caller's variables come last, so they override the defaults above; "DISPLAY" without a
  // value removes it.
  all.insert(all.end(), Env.begin(), Env.end());
  // With a wrapper, the wrapper is what gets executed and the program's path is its argument; the
  // id returned is then that of the process started as the wrapper.
  std::vector<std::string> command = Before;
  command.push_back(ProgramPath());
  command.insert(command.end(), Args.begin(), Args.end());
  const pid_t pid = Spawn(command, all, DevNull(), StderrFd);
  if (pid > 0)
    programs.push_back(pid);
  return pid;
}

// A window's text property (its name, its icon name) as Xlib reads it.
static std::string TextProperty(Display* dpy, Window w, Status (*Read)(Display*, Window, XTextProperty*))
{
  XTextProperty prop;
  std::string text;
  if (Read(dpy, w, &prop) && prop.value) {
    text.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
    XFree(prop.value);
  }
  return text;
}

// An EWMH name of a window: _NET_WM_NAME, _NET_WM_ICON_NAME.
static std::string Utf8Property(Display* dpy, Window w, const char* Name)
{
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length counts units of four bytes, so at most 4096 bytes are read. A property that is
  // missing or of another type gives an empty string.
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, Name, False), 0, 1024, False,
                         XInternAtom(dpy, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    text.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return text;
}

// The ICCCM name, or where a window has none (weston's), the EWMH one.
static std::string NameOf(Display* dpy, Window w)
{
  if (std::string name = TextProperty(dpy, w, XGetWMName); !name.empty())
    return name;
  return Utf8Property(dpy, w, "_NET_WM_NAME");
}

// Looks only at direct children of the root, so a window put inside a window manager's frame is
// not found. XQueryTree lists them from bottom to top, which makes Find return the lowest match.
static std::vector<Window> Viewable(Display* dpy, const std::string& Title)
{
  Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> found;
  if (XQueryTree(dpy, root, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      // A window that vanished since the query fails here and is passed over.
      if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
          NameOf(dpy, children[i]) == Title)
        found.push_back(children[i]);
    }
    XFree(children);
  }
  return found;
}

Window XSession::Find(const std::string& Title)
{
  const std::vector<Window> found = Viewable(dpy, Title);
  return found.empty() ? 0 : found.front();
}

int XSession::Count(const std::string& Title)
{
  return static_cast<int>(Viewable(dpy, Title).size());
}

XWindowAttributes XSession::Attributes(Window W)
{
  XWindowAttributes a{};
  XGetWindowAttributes(dpy, W, &a);
  return a;
}

// The shifts fit masks of 0xff0000, 0xff00 and 0xff: 0x008000 gives {0, 128, 0}, which is Green.
static Rgb ToRgb(const XImage* img, unsigned long p)
{
  return {static_cast<int>((p & img->red_mask) >> 16), static_cast<int>((p & img->green_mask) >> 8),
          static_cast<int>(p & img->blue_mask)};
}

Rgb XSession::Pixel(Window W, int X, int Y)
{
  XImage* img = XGetImage(dpy, W, X, Y, 1, 1, AllPlanes, ZPixmap);
  // No real pixel has negative parts, so a failed read equals no colour a test expects.
  if (!img)
    return {-1, -1, -1};
  const Rgb c = ToRgb(img, XGetPixel(img, 0, 0));
  XDestroyImage(img);
  return c;
}

// Row by row from the top, so pixel (x, y) is at y * width + x. Empty when the image cannot be
// read, for instance while the window is not viewable.
std::vector<Rgb> XSession::Shot(Window W)
{
  const XWindowAttributes a = Attributes(W);
  std::vector<Rgb> pixels;
  XImage* img = XGetImage(dpy, W, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                          AllPlanes, ZPixmap);
  if (!img)
    return pixels;
  pixels.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      pixels.push_back(ToRgb(img, XGetPixel(img, x, y)));
  XDestroyImage(img);
  return pixels;
}

void XSession::FillRoot(Rgb Colour)
{
  const Window root = DefaultRootWindow(dpy);
  XSetWindowBackground(dpy, root,
                       static_cast<unsigned long>(Colour.r) << 16 |
                           static_cast<unsigned long>(Colour.g) << 8 | static_cast<unsigned long>(Colour.b));
  // A new background is not painted until something clears the window.
  XClearWindow(dpy, root);
  XFlush(dpy);
}

void XSession::AskToClose(Window W)
{
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = W;
  e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With no event mask the message goes to the client that created the window.
  XSendEvent(dpy, W, False, NoEventMask, &e);
  XFlush(dpy);
}

// Returns once the request is sent; the program may not have handled the new size yet.
void XSession::Resize(Window W, int Width, int Height)
{
  XResizeWindow(dpy, W, static_cast<unsigned>(Width), static_cast<unsigned>(Height));
  XFlush(dpy);
}

std::string XSession::IconName(Window W)
{
  return TextProperty(dpy, W, XGetWMIconName);
}

std::string XSession::NetIconName(Window W)
{
  return Utf8Property(dpy, W, "_NET_WM_ICON_NAME");
}

// True only for exit status 0 within 60 seconds; a failed start, a signal and a timeout all give
// false.
bool XSession::Xdotool(const std::vector<std::string>& Args)
{
  std::vector<std::string> all = {"xdotool"};
  all.insert(all.end(), Args.begin(), Args.end());
  const pid_t pid = Spawn(all, {"DISPLAY=" + display}, DevNull());
  return pid > 0 && WaitExit(pid, 60s) == std::optional<int>(0);
}

bool XSession::Click(Window W, int X, int Y)
{
  return Xdotool(
      {"mousemove", "--window", std::to_string(W), std::to_string(X), std::to_string(Y), "click", "1"});
}

bool XSession::Key(const std::string& Keys)
{
  return Xdotool({"key", "--clearmodifiers", Keys});
}

// The spot follows the present width: at 1001 pixels, Row 1 is clicked at x = 1001 - 683 + 643 =
// 961, y = 18 + 24 = 42.
bool XSession::TypeInField(Window W, int Row, const std::string& Text)
{
  const Spot s = FieldSpot(Row, Attributes(W).width);
  return Type(W, s.x, s.y, Text);
}

bool XSession::ClickSet(Window W)
{
  const Spot s = SetSpot(Attributes(W).width);
  return Click(W, s.x, s.y);
}

// Replaces what the field holds, stopping at the first step that fails. The "--" lets a text such
// as "-0.25" pass as text and not as an option.
bool XSession::Type(Window W, int X, int Y, const std::string& Text)
{
  // Home, Shift+End: the select-all that every platform's field has (Wine's takes
  // no Ctrl+A).
  return Click(W, X, Y) && Xdotool({"key", "--clearmodifiers", "Home", "shift+End", "Delete"}) &&
         Xdotool({"type", "--delay", "2", "--", Text});
}
