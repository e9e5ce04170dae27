#pragma once

// The Linux program's start, from main's first instruction until its window has
// painted once. Until then there is no window to report a failure in: each failure
// ends the program with one line on standard error that names its cause, and exit
// status 1. Nothing on those ways allocates or unwinds, since running out of memory
// is the likeliest failure then, and they may be taken from a signal handler.

#include <chrono>
#include <cstddef>
#include <exception>
#include <string>

// The name that begins the program's lines: its command's last part.
void SetProgramName(const char* Argv0) noexcept;

// Ends the program at once with "NAME: First Second" and exit status Status (1 unless
// told), running no destructor and no exit handler.
[[noreturn]] void EndWithLine(const char* First, const char* Second = "", int Status = 1) noexcept;

// "NAME: cannot open a window: Reason".
[[noreturn]] void EndStartup(const char* Reason) noexcept;
[[noreturn]] void EndStartup(std::exception_ptr Error) noexcept;

// From here until the first paint, a failure ends the program as above: an
// exception nothing catches, a failed allocation, a crash where memory ran out. The
// program's entry calls it before the libraries' own initialisers run; until main
// runs (MainRuns), one of them that ends the program where memory ran out is named
// in the program's words.
void EndFailuresFromTheStart(const char* Argv0) noexcept;
void MainRuns() noexcept;

// And so does a start that would not have what it needs (file descriptors), or that
// waits too long for an answer before its event loop runs.
void EndFailuresUntilTheWindowOpens();
bool StartingUp() noexcept;
void EventLoopStarts() noexcept;
void WindowOpened();

// A display whose colours cannot show the frame (an 8-bit one) ends the start.
void EndIfTheDisplayCannotShowTheFrame();

// Once the window has closed, the libraries' own teardown (Qt's Wayland connection
// waits for its event thread, which on weston now and then waits for ever for a read
// that never comes) gets Bound: past it the program ends with Status, and one line.
// Enough for Qt's X11 clipboard to hand a large text to a clipboard manager.
void BoundTheTeardown(int Status, std::chrono::milliseconds Bound = std::chrono::seconds(30)) noexcept;

// While the application lives, an exit() from within a library (Qt's, when the X
// connection breaks) ends the program at once with the status it was given, so that
// nothing is torn down under a window and an event loop that still exist.
void EndAtOnceOnExitWhileTheApplicationLives(bool Lives);

// What the libraries write to standard error themselves while the program starts
// (the X library's reason for a refused connection, fontconfig's complaints) is
// held, so that a start that fails says one line; a start that goes on prints it
// (Replay) as it was, once the last hold on it is released. The program holds it
// from its first instruction until its first paint.
void HoldStandardError() noexcept;
std::size_t HeldStandardErrorSize() noexcept;
std::string HeldStandardError(std::size_t From);
void ReleaseStandardError(bool Replay) noexcept;

// A stack of the calling thread's own for the crash handler, so that a crash by
// stack overflow is handled too (GLib recurses until its stack runs out where an
// allocation fails in one of Qt's threads); none where even that cannot be had. It
// goes with the thread.
void GiveThreadACrashStack() noexcept;

// True where not even a modest block of address space can be had: where a failure
// while starting comes, memory ran out on its way.
bool AddressSpaceExhausted() noexcept;
