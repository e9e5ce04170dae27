#pragma once

// SIGTERM, SIGINT and SIGHUP (logging out, Ctrl+C, a closed terminal) end the
// program as closing its window does: every event loop ends, a box's too, and the
// exit code is 0. The handler only writes to a pipe that the event loop reads.
void QuitOnTerminationSignals();
