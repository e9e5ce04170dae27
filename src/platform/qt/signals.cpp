/*
 * One atomic state decides what a termination signal does: end with a line, wake the event loop
 * through a pipe, or exit at once. Install the handlers, then make the pipe, then raise the state,
 * which stays 0 without a pipe.
 */
#include "platform/qt/signals.h"

#include "platform/qt/startup.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int Pipe[2] = {-1, -1};

// 0 while starting, 1 once the loop takes the signals, 2 once one is on its way.
std::atomic<int> state{0};
// A lock here could deadlock a handler that interrupted its holder.
static_assert(std::atomic<int>::is_always_lock_free);

const char* Named(int Signal)
{
  switch (Signal) {
  case SIGINT:
    return "cannot open a window: stopped by SIGINT";
  case SIGHUP:
    return "cannot open a window: stopped by SIGHUP";
  default:
    return "cannot open a window: stopped by SIGTERM";
  }
}

extern "C" void OnSignal(int Signal)
{
  const int saved = errno;
  int expected = 1;
  if (state.compare_exchange_strong(expected, 2)) {
    const char byte = 1;
    if (write(Pipe[1], &byte, 1) == 1) {
      errno = saved;
      return;
    }
    // With no byte written the loop would not wake, so this goes the way of a second signal.
    expected = 2;
  }
  if (expected == 2)
    _exit(0);
  EndWithLine(Named(Signal));
}

} // namespace

void EndOnTerminationSignals() noexcept
{
  static bool done = false;
  if (done)
    return;
  done = true;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Blocks all three while one is handled.
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sigaddset(&action.sa_mask, signal);
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sigaction(signal, &action, nullptr);
}

void QuitOnTerminationSignals()
{
  if (Pipe[0] >= 0 || pipe2(Pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    return;
  auto* notifier = new QSocketNotifier(Pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
    char buffer[64];
    // The non-blocking read fails once the pipe is empty, which ends the drain.
    while (read(Pipe[0], buffer, sizeof buffer) > 0) {
    }
    QCoreApplication::exit(0);
  });
}

void TerminationSignalsQuitTheLoop()
{
  if (Pipe[0] < 0)
    return;
  int expected = 0;
  state.compare_exchange_strong(expected, 1);
}
