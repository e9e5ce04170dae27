#pragma once

// The application object: its title, and its making, which says in one line why
// the platform could not start where it cannot.

#include <QString>

#include <exception>
#include <memory>

class QApplication;

// The executable's file name up to its first ".", all but its first character in
// lower case.
QString TitleFromFileName(const QString& FileName);

// The title of the running program; set by InitApplication.
QString ApplicationTitle();

// Called once the QApplication exists: reads the title and the decimal separator,
// follows later locale changes, and tells screen readers what the windows are.
void InitApplication();

// From here until a window's first paint, a failure ends the program: one line on
// standard error that names it ("out of memory" for a failed allocation), and exit
// status 1. The program's entry calls it first; tests that make failures on purpose
// do not.
void EndFailuresUntilTheWindowOpens();

// Ends the program so while it is starting up; once a window has painted it
// returns, and the failure is reported as any other.
void EndIfStartingUp(std::exception_ptr Error) noexcept;

// Creates the application object for the program. Where no display can be had, it
// says so in one line and ends the program with exit code 1. An exception that
// escapes Qt's own event code is reported, and the program goes on.
std::unique_ptr<QApplication> CreateApplication(int& Argc, char** Argv);
