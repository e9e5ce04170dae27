#pragma once

// SIGTERM, SIGINT and SIGHUP (logging out, Ctrl+C, a closed terminal) end the
// program from the first instruction of main on. Until the window has painted, at
// once, with one line that says so and exit status 1: nothing there is worth
// keeping, and what is starting may be waiting for an answer that never comes. Then
// as closing its window does: every event loop ends, a box's too, and the exit code
// is 0. The handler only writes to a pipe that the event loop reads; should the loop
// not be reading it, a second signal ends the program at once with 0.
void EndOnTerminationSignals() noexcept;

// Once the application exists: the event loop reads the pipe from here on.
void QuitOnTerminationSignals();

// The window has painted: the signals now end the program as a close does.
void TerminationSignalsQuitTheLoop();
