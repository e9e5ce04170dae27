#pragma once

// The application on Windows, beyond what every platform has: its making, which tests
// do for themselves, and its main window.

#include <windows.h>

// Registers the common controls' classes, and reads the title and the decimal
// separator; called before any window.
void InitApplication();

// The first window made is the main one: boxes belong to it, and closing it ends
// the message loop. Its end is told with nullptr.
void SetApplicationWindow(HWND Window);
HWND ApplicationWindow();
