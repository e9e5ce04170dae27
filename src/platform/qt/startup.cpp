#include "platform/qt/startup.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <pthread.h>
#include <new>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// Where the program is built with a sanitizer, its runtime has this.
extern "C" [[gnu::weak]] void __sanitizer_set_report_fd(void* Fd);

namespace {

char programName[256] = "cubewhirl";
bool beforeFirstPaint = false;

// The descriptor that standard error was while it is held, the memory file that
// takes its place meanwhile, and how many holds there are on it.
int heldError = -1;
int realError = -1;
int holds = 0;
bool startHeld = false;

void LetGoOfStandardError(bool Replay) noexcept;

void Put(char*& At, const char* End, const char* Text) noexcept
{
  for (; *Text && At < End; ++Text)
    *At++ = *Text;
}

// A failed allocation ends the start-up where it happens, before anything is
// unwound: Qt's widgets are not all ready to be unwound half made, and some of its
// code swallows the exception and fails on in words of its own. Later, it is thrown
// as usual.
void OnOutOfMemory()
{
  if (beforeFirstPaint)
    EndStartup("out of memory");
  throw std::bad_alloc();
}

// An exception that nothing catches, while starting: Qt's constructors are not all
// ready to be unwound, so the report comes from here, where nothing is unwound.
std::terminate_handler previousTerminate = nullptr;
void OnTerminate()
{
  if (beforeFirstPaint)
    if (const std::exception_ptr error = std::current_exception())
      EndStartup(error);
  if (previousTerminate)
    previousTerminate();
  std::abort();
}

// Qt and the libraries under it hold some sixteen descriptors at the most: the
// display's connection, shared-memory segments on their way, the event loops'
// wakeups, D-Bus and the input method. Not all of them fail cleanly without one:
// GLib aborts, and the X library waits for ever for a segment whose descriptor it
// could not take in. So a start with fewer than twice that many free ends at once.
constexpr rlim_t DescriptorsNeeded = 32;
// Past this limit, no start has that many taken.
constexpr rlim_t DescriptorsCounted = 4096;

void EndIfTooFewDescriptors()
{
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= DescriptorsCounted)
    return;
  rlim_t open = 0;
  for (rlim_t fd = 0; fd < limit.rlim_cur; ++fd)
    if (fcntl(static_cast<int>(fd), F_GETFD) != -1)
      ++open;
  if (limit.rlim_cur - open < DescriptorsNeeded)
    EndStartup("too many open files");
}

// Connecting to the display, its first answers and the window's making take well
// under a second; a display or session bus that does not answer would leave the
// start waiting for ever. The event loop's own waits are not bounded: a window
// started minimised may wait long for its first paint.
constexpr unsigned AnswerSeconds = 10;

extern "C" void OnNoAnswer(int)
{
  // Where memory ran out, one of Qt's threads may wait for another that never began.
  if (AddressSpaceExhausted())
    EndStartup("out of memory");
  EndStartup("the display or the session bus did not answer within 10 s");
}

void ArmTheWatchdog()
{
  struct sigaction action {};
  action.sa_handler = OnNoAnswer;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  alarm(AnswerSeconds);
}

bool applicationLives = false;
bool mainRuns = false;

// What a library said on its way out while standard error was held, named as the
// program names causes; nothing where it said something else.
const char* CauseHeld() noexcept
{
  static char text[16384];
  const ssize_t n = heldError < 0 ? -1 : pread(heldError, text, sizeof text - 1, 0);
  text[n > 0 ? n : 0] = '\0';
  if (strcasestr(text, "out of memory") || strcasestr(text, "cannot allocate memory"))
    return "out of memory";
  if (strcasestr(text, "too many open files"))
    return "too many open files";
  return nullptr;
}

// A library's initialiser that cannot go on ends the program before main (libgomp
// does, where memory runs out), in words of its own that are held until main runs.
extern "C" void OnExit(int Status, void*)
{
  if (!mainRuns)
    if (const char* cause = Status != 0 ? CauseHeld() : nullptr)
      EndStartup(cause);
  LetGoOfStandardError(true);
  if (applicationLives)
    std::_Exit(Status);
}

void WatchExits() noexcept
{
  static const bool watching = on_exit(OnExit, nullptr) == 0;
  (void)watching;
}

// A crash while starting, where memory has run out, is one of Qt's failure paths
// that do not expect it (a null pointer where an allocation failed): it ends the
// start with the cause named. Any other crash shows what standard error held and
// then takes its course, the fault delivered again to whatever handled it before.
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
struct sigaction beforeCrashes[std::size(CrashSignals)];
bool crashesHandled = false;

void HandleCrashes(bool On) noexcept;

extern "C" void OnCrash(int Signal, siginfo_t* Info, void*)
{
  if (beforeFirstPaint && AddressSpaceExhausted())
    EndStartup("out of memory");
  LetGoOfStandardError(true);
  HandleCrashes(false);
  // A fault comes again as the instruction runs again; a signal sent is sent again.
  if (Info->si_code <= 0 || Signal == SIGTRAP)
    raise(Signal);
}

void HandleCrashes(bool On) noexcept
{
  if (On == crashesHandled)
    return;
  crashesHandled = On;
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(CrashSignals); ++i)
    if (On)
      sigaction(CrashSignals[i], &action, &beforeCrashes[i]);
    else
      sigaction(CrashSignals[i], &beforeCrashes[i], nullptr);
}

constexpr std::size_t CrashStackBytes = 64 * 1024;

struct TCrashStack {
  void* memory = nullptr;
  ~TCrashStack()
  {
    if (!memory)
      return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(memory, CrashStackBytes);
  }
};
thread_local TCrashStack crashStack;

} // namespace

void GiveThreadACrashStack() noexcept
{
  if (crashStack.memory)
    return;
  void* memory = mmap(nullptr, CrashStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED)
    return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = CrashStackBytes;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(memory, CrashStackBytes);
    return;
  }
  crashStack.memory = memory;
}

void SetProgramName(const char* Argv0) noexcept
{
  if (!Argv0 || !*Argv0)
    return;
  const char* slash = std::strrchr(Argv0, '/');
  std::snprintf(programName, sizeof programName, "%s", slash ? slash + 1 : Argv0);
}

void EndWithLine(const char* First, const char* Second, int Status) noexcept
{
  // Another thread may fail at once too: only the first says why. No signal comes
  // in between to end it on a second way.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (ending.test_and_set())
    for (;;)
      pause();
  LetGoOfStandardError(false);
  char line[1024];
  char* at = line;
  const char* end = line + sizeof line - 1;
  Put(at, end, programName);
  Put(at, end, ": ");
  Put(at, end, First);
  Put(at, end, Second);
  *at++ = '\n';
  for (const char* from = line; from < at;) {
    const ssize_t n = write(STDERR_FILENO, from, static_cast<std::size_t>(at - from));
    if (n <= 0 && errno != EINTR)
      break;
    if (n > 0)
      from += n;
  }
  _exit(Status);
}

void EndStartup(const char* Reason) noexcept
{
  EndWithLine("cannot open a window: ", Reason);
}

void EndStartup(std::exception_ptr Error) noexcept
{
  try {
    std::rethrow_exception(Error);
  } catch (const std::bad_alloc&) {
    EndStartup("out of memory");
  } catch (const std::exception& e) {
    EndStartup(e.what());
  } catch (...) {
    EndStartup("unknown error");
  }
}

void EndFailuresFromTheStart(const char* Argv0) noexcept
{
  static bool started = false;
  if (started)
    return;
  started = true;
  SetProgramName(Argv0);
  previousTerminate = std::set_terminate(OnTerminate);
  std::set_new_handler(OnOutOfMemory);
  beforeFirstPaint = true;
  HandleCrashes(true);
  if (!mainRuns) {
    HoldStandardError();
    startHeld = true;
    WatchExits();
  }
}

void MainRuns() noexcept
{
  mainRuns = true;
}

void EndFailuresUntilTheWindowOpens()
{
  EndFailuresFromTheStart(nullptr);
  EndIfTooFewDescriptors();
  ArmTheWatchdog();
}

bool StartingUp() noexcept
{
  return beforeFirstPaint;
}

void EventLoopStarts() noexcept
{
  alarm(0);
}

void WindowOpened()
{
  if (!beforeFirstPaint)
    return;
  alarm(0);
  beforeFirstPaint = false;
  if (startHeld) {
    startHeld = false;
    ReleaseStandardError(true);
  }
  if (holds == 0)
    HandleCrashes(false);
}

void EndIfTheDisplayCannotShowTheFrame()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Qt's X11 backing store has no 8-bit form: its windows would stay blank.
  if (!screen || screen->depth() >= 15)
    return;
  char reason[128];
  std::snprintf(reason, sizeof reason, "the display has %d-bit colour, and 15-bit or more is needed",
                screen->depth());
  EndStartup(reason);
}

namespace {

volatile std::sig_atomic_t teardownStatus = 0;

extern "C" void OnTeardownTooLong(int)
{
  EndWithLine("the display's connection did not close; ended", "", teardownStatus);
}

} // namespace

void BoundTheTeardown(int Status, std::chrono::milliseconds Bound) noexcept
{
  teardownStatus = Status;
  struct sigaction action {};
  action.sa_handler = OnTeardownTooLong;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, nullptr);
  itimerval timer{};
  timer.it_value.tv_sec = static_cast<time_t>(Bound.count() / 1000);
  timer.it_value.tv_usec = static_cast<suseconds_t>(Bound.count() % 1000 * 1000);
  setitimer(ITIMER_REAL, &timer, nullptr);
}

void EndAtOnceOnExitWhileTheApplicationLives(bool Lives)
{
  WatchExits();
  applicationLives = Lives;
}

void HoldStandardError() noexcept
{
  if (holds++ > 0)
    return;
  // Above the standard three, even where one of them is closed: a closed standard
  // output is an error to report, not a place to write to.
  const int made = memfd_create("cubewhirl-stderr", MFD_CLOEXEC);
  heldError = made < 0 ? -1 : fcntl(made, F_DUPFD_CLOEXEC, 3);
  if (made >= 0)
    close(made);
  if (heldError < 0)
    return;
  realError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (realError < 0 || dup2(heldError, STDERR_FILENO) < 0) {
    if (realError >= 0)
      close(realError);
    close(heldError);
    heldError = realError = -1;
    return;
  }
  // A sanitizer's report ends the program with a bare exit, after which nothing
  // could show what was held: its reports go where standard error really is.
  if (__sanitizer_set_report_fd)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(realError)));
  HandleCrashes(true);
}

std::size_t HeldStandardErrorSize() noexcept
{
  struct stat held {};
  return heldError >= 0 && fstat(heldError, &held) == 0 ? static_cast<std::size_t>(held.st_size) : 0;
}

std::string HeldStandardError(std::size_t From)
{
  std::string text;
  if (heldError < 0)
    return text;
  char buffer[512];
  for (auto at = static_cast<off_t>(From);;) {
    const ssize_t n = pread(heldError, buffer, sizeof buffer, at);
    if (n <= 0 || text.size() > 65536)
      break;
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

void ReleaseStandardError(bool Replay) noexcept
{
  if (holds == 0 || --holds > 0)
    return;
  LetGoOfStandardError(Replay);
}

namespace {

void LetGoOfStandardError(bool Replay) noexcept
{
  holds = 0;
  if (heldError < 0)
    return;
  dup2(realError, STDERR_FILENO);
  if (__sanitizer_set_report_fd)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(STDERR_FILENO)));
  close(realError);
  realError = -1;
  const int held = heldError;
  heldError = -1;
  if (!beforeFirstPaint)
    HandleCrashes(false);
  char buffer[512];
  for (off_t at = 0; Replay;) {
    const ssize_t n = pread(held, buffer, sizeof buffer, at);
    if (n <= 0 || write(STDERR_FILENO, buffer, static_cast<std::size_t>(n)) != n)
      break;
    at += n;
  }
  close(held);
}

} // namespace

bool AddressSpaceExhausted() noexcept
{
  // Less than any start needs on its way to the first paint.
  constexpr std::size_t Modest = std::size_t{8} << 20;
  void* block = mmap(nullptr, Modest, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (block == MAP_FAILED)
    return errno == ENOMEM;
  munmap(block, Modest);
  return false;
}
