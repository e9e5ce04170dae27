#pragma once

// What the program relies on from its application object: its title, message
// boxes, the report of an error that escapes a handler, and the locale's decimal
// separator.

#include <QString>

#include <exception>
#include <memory>
#include <utility>

// The executable's file name up to its first ".", all but its first character in
// lower case.
QString TitleFromFileName(const QString& FileName);

// The title of the running program; set by InitApplication.
QString ApplicationTitle();

// Called once the QApplication exists: reads the title and the decimal separator,
// and follows later locale changes.
void InitApplication();

// Re-reads the decimal separator from the user's locale.
void ReadDecimalSeparator();

// An error's message as its report shows it: with "." appended when its last
// character sorts above ".".
QString ReportText(const QString& Message);

// A modal box without icon: the title as caption, the text word-wrapped to at most
// half the screen's width, centred on the screen, one "OK" button that Enter, Esc
// and the close box all answer. Returns when it is closed.
void ShowMessage(const QString& Text);

// The report of an error: the title as caption, the critical icon, one OK button.
void ShowErrorReport(const QString& Message);

void ReportException(const std::exception& Error) noexcept;

// Runs an event handler so that no exception reaches Qt's own frames: one that
// escapes is reported, and the program goes on with its next event.
template <class Handler>
void Guarded(Handler&& Run) noexcept
{
  try {
    std::forward<Handler>(Run)();
  } catch (const std::exception& e) {
    ReportException(e);
  } catch (...) {
    ShowErrorReport(QStringLiteral("Unknown error"));
  }
}

class QApplication;

// Creates the application object for the program. Where no display can be had, it
// says so in one line and ends the program with exit code 1.
std::unique_ptr<QApplication> CreateApplication(int& Argc, char** Argv);
