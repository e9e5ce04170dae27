// The real program as a hostile environment treats it: a display that goes, refuses
// it or cannot show its colours, too little memory or too few file descriptors, a
// signal while it starts, an output that cannot be written. Each start has one end:
// an exit status and at most the one line on standard error that names the cause.

#include "rows.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros (None, Bool) would break its headers.
#include "xharness.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using rows::PrintTo;
using namespace std::chrono_literals;

enum class Fault {
  Itself,     // the start ends by itself
  KillServer, // once the window shows the cube
  KillServerUnderABox,
  KillClient,         // what xkill does
  DestroyWindow,      // another client destroys the window
  StopServer,         // before the start: the server never answers
  StopServerThenTerm, // SIGTERM while the start waits for it
  Close               // none: the window paints, and is closed as a person closes it
};

struct FaultCase {
  const char* name;
  Fault fault = Fault::Itself;
  std::vector<std::string> env = {}, args = {}, before = {};
  int depth = 24;
  bool cookie = false;
  std::vector<std::string> serverOptions = {};
  int status = 1;
  const char* says = ""; // all of standard error
};

const std::vector<std::string> ToDevFull = {"sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
const std::vector<std::string> ToClosed = {"sh", "-c", "exec \"$0\" \"$@\" >&-"};
constexpr const char* Lost = "cubewhirl: the connection to the display was lost\n";

const FaultCase Faults[] = {
    {.name = "ServerKilled", .fault = Fault::KillServer, .says = Lost},
    {.name = "ServerKilledUnderTheBox",
     .fault = Fault::KillServerUnderABox,
     .env = {"LC_ALL=C"},
     .says = Lost},
    {.name = "ClientKilled", .fault = Fault::KillClient, .says = Lost},
    {.name = "WindowDestroyed",
     .fault = Fault::DestroyWindow,
     .says = "cubewhirl: the window was destroyed by another program\n"},
    {.name = "ServerNeverAnswers",
     .fault = Fault::StopServer,
     .says = "cubewhirl: cannot open a window: the display or the session bus did not answer within 10 s\n"},
    {.name = "TermWhileStarting",
     .fault = Fault::StopServerThenTerm,
     .says = "cubewhirl: cannot open a window: stopped by SIGTERM\n"},
    {.name = "AuthorisationRefused",
     .env = {"XAUTHORITY=/nonexistent"},
     .cookie = true,
     .says =
         "cubewhirl: cannot open a window: the display refused the connection (Authorization required, but "
         "no authorization protocol specified)\n"},
    {.name = "EightBitColour",
     .depth = 8,
     .says = "cubewhirl: cannot open a window: the display has 8-bit colour, and 15-bit or more is needed\n"},
    {.name = "NoSharedMemory",
     .fault = Fault::Close,
     .serverOptions = {"-extension", "MIT-SHM"},
     .status = 0},
    {.name = "HelpToAFullDisk",
     .args = {"--help"},
     .before = ToDevFull,
     .says = "cubewhirl: cannot write the help: No space left on device\n"},
    {.name = "VersionToAClosedOutput",
     .args = {"--version"},
     .before = ToClosed,
     .says = "cubewhirl: cannot write the version: Bad file descriptor\n"},
};

// A folder of the test's own: the program's runtime folder, as a desktop session
// gives one, the file that takes its standard error, and a font configuration whose
// cache is kept here. Where memory runs out, fontconfig cannot read the machine's
// cache, scans the fonts again, fails, and writes a cache that has no fonts in it.
class Room {
public:
  Room() : dir(testing::TempDir() + "cubewhirl-faults-XXXXXX")
  {
    if (!mkdtemp(dir.data()))
      return;
    fd = open((dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::ofstream(dir + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>/usr/share/fonts</dir>"
                                       << "<cachedir>" << dir << "/fontconfig</cachedir></fontconfig>\n";
  }
  std::string Fonts() const { return "FONTCONFIG_FILE=" + dir + "/fonts.conf"; }
  ~Room()
  {
    if (fd >= 0)
      close(fd);
    std::filesystem::remove_all(dir);
  }
  std::string Runtime() const { return "XDG_RUNTIME_DIR=" + dir; }
  int ErrorFd() const { return fd; }
  std::string Errors() const
  {
    std::ifstream in(dir + "/stderr");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

private:
  std::string dir;
  int fd = -1;
};

// The program itself (not the test's copy before it) holds a socket: its display's.
bool Connected(pid_t Program)
{
  const std::string proc = "/proc/" + std::to_string(Program);
  std::error_code error;
  if (std::filesystem::read_symlink(proc + "/exe", error) != std::filesystem::canonical(ProgramPath(), error))
    return false;
  for (const auto& fd : std::filesystem::directory_iterator(proc + "/fd", error))
    if (std::filesystem::read_symlink(fd.path(), error).string().rfind("socket:", 0) == 0)
      return true;
  return false;
}

// Waits for the window and its first frame: the cube's green centre.
Window Painted(XSession& X)
{
  Window window = 0;
  const bool painted = Eventually([&] {
    window = X.Find("Cubewhirl");
    if (!window)
      return false;
    const XWindowAttributes a = X.Attributes(window);
    return X.Pixel(window, a.width / 2, a.height / 2) == Green;
  });
  return painted ? window : 0;
}

class Faulted : public testing::TestWithParam<FaultCase> {};

TEST_P(Faulted, EndsWithItsStatusAndOneLine)
{
  const FaultCase& c = GetParam();
  XSession x(1280, 1024, c.depth, c.cookie, c.serverOptions);
  ASSERT_TRUE(x.Ok()) << x.Failure();
  const bool stop = c.fault == Fault::StopServer || c.fault == Fault::StopServerThenTerm;
  if (stop) {
    ASSERT_TRUE(Freeze(x.ServerPid()));
  }
  Room room;
  std::vector<std::string> env = c.env;
  env.push_back(room.Runtime());
  const pid_t program = x.StartProgram(env, c.args, c.before, room.ErrorFd());
  ASSERT_GT(program, 0);

  Window window = 0;
  if (c.fault == Fault::KillServer || c.fault == Fault::KillServerUnderABox || c.fault == Fault::KillClient ||
      c.fault == Fault::DestroyWindow || c.fault == Fault::Close) {
    ASSERT_NE(window = Painted(x), 0u) << "no first frame";
  }
  switch (c.fault) {
  case Fault::KillServerUnderABox:
    ASSERT_TRUE(x.ClickSet(window)); // "0,01" is no number here
    ASSERT_TRUE(Eventually([&] { return x.Find("cubewhirl") != 0; })) << "no message box";
    x.KillServer();
    break;
  case Fault::KillServer:
    x.KillServer();
    break;
  case Fault::KillClient:
    ASSERT_TRUE(x.Xdotool({"windowkill", std::to_string(window)}));
    break;
  case Fault::DestroyWindow:
    XDestroyWindow(x.Dpy(), window);
    XSync(x.Dpy(), False);
    break;
  case Fault::StopServerThenTerm:
    ASSERT_TRUE(Eventually([&] { return Connected(program); })) << "it never connected";
    ASSERT_EQ(kill(program, SIGTERM), 0);
    break;
  case Fault::Close:
    x.AskToClose(window);
    break;
  case Fault::Itself:
  case Fault::StopServer:
    break;
  }
  const std::optional<int> status = WaitExit(program, 60s);
  if (stop)
    Thaw(x.ServerPid());
  EXPECT_EQ(status, std::optional<int>(c.status));
  EXPECT_EQ(room.Errors(), c.says);
}

INSTANTIATE_TEST_SUITE_P(Table, Faulted, testing::ValuesIn(Faults), RowName);

// A limit swept from a value at which the program cannot even be loaded (the dynamic
// loader says so, before any of the program's code runs) upwards: each start either
// paints its window or ends with exit status 1 and the one line that names the cause,
// however far it got: the libraries' initialisers, Qt, the window.
struct SweepCase {
  const char* name;
  const char* limit; // prlimit's option
  long from, to, step;
  std::vector<std::string> causes; // any of them
  bool opens;                      // whether the sweep reaches a value that opens the window
};

const SweepCase Sweeps[] = {
    {"AddressSpace",
     "--as",
     40'000'000,
     400'000'000,
     1'000'000,
     {"out of memory", "The image of 683 x 446 pixels is too large for this machine's memory"},
     true},
    {"Descriptors", "--nofile", 6, 16, 1, {"too many open files"}, false},
};

class Limited : public testing::TestWithParam<SweepCase> {};

TEST_P(Limited, EachStartOpensTheWindowOrSaysWhyNot)
{
  const SweepCase& c = GetParam();
  if (PROGRAM_SANITIZED)
    GTEST_SKIP() << "a sanitized program needs more address space and descriptors than any such limit";
  XSession x;
  ASSERT_TRUE(x.Ok()) << x.Failure();
  std::vector<std::string> lines;
  for (const std::string& cause : c.causes)
    lines.push_back("cubewhirl: cannot open a window: " + cause + "\n");
  bool loaded = false, opened = false;
  int said = 0;
  for (long value = c.from; value <= c.to && !opened; value += c.step) {
    Room room;
    const pid_t program =
        x.StartProgram({room.Runtime(), room.Fonts()}, {},
                       {"prlimit", std::string(c.limit) + "=" + std::to_string(value), "--"}, room.ErrorFd());
    ASSERT_GT(program, 0);
    std::optional<int> status;
    ASSERT_TRUE(Eventually([&] {
      if ((status = WaitExit(program, 1ms)))
        return true;
      const Window w = x.Find("Cubewhirl");
      if (!w)
        return false;
      const XWindowAttributes a = x.Attributes(w);
      return opened = x.Pixel(w, a.width / 2, a.height / 2) == Green;
    })) << "at "
        << value << ", neither ended nor painted its window";
    if (opened) {
      kill(program, SIGKILL);
      WaitExit(program, 60s);
      break;
    }
    const std::string text = room.Errors();
    // The dynamic loader's own failures, in its own words, end with 127.
    if (!loaded && status == 127)
      continue;
    loaded = true;
    EXPECT_EQ(status, std::optional<int>(1)) << "at " << value << ": " << text;
    EXPECT_NE(std::find(lines.begin(), lines.end(), text), lines.end()) << "at " << value << ": " << text;
    ++said;
  }
  EXPECT_EQ(opened, c.opens);
  EXPECT_GE(said, c.opens ? 3 : 11) << "too few starts failed to say anything";
}

INSTANTIATE_TEST_SUITE_P(Table, Limited, testing::ValuesIn(Sweeps), RowName);

} // namespace
