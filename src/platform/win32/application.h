#pragma once

// The application on Windows, beyond what every platform has: its making, which tests
// do for themselves.

#include <windows.h>

// Registers the common controls' classes, and reads the title and the decimal
// separator; called before any window.
void InitApplication();
