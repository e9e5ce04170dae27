#pragma once

// The application on Windows: its title, its main window, its message loop.

#include <windows.h>

#include <string>

// The executable's file name up to its first ".", all but its first character in
// lower case.
std::wstring TitleFromFileName(const std::wstring& FileName);

// The title of the running program; set by InitApplication.
const std::wstring& ApplicationTitle();

// Reads the title and the decimal separator; called once, before any window.
void InitApplication();

// The first window made is the main one: boxes belong to it, and closing it ends
// the message loop. Its end is told with nullptr.
void SetApplicationWindow(HWND Window);
HWND ApplicationWindow();

// Shows the main window as the program was asked to start (maximised, minimised or
// as it is), then handles messages until the main window is closed. Returns the
// exit code.
int RunApplication(int ShowCommand);
