#pragma once

// The report of an error that escapes a handler, or Qt's own event code.

#include <exception>
#include <utility>

#if !defined(_WIN32)
#include <QString>

// An error's message as its report shows it: with "." appended when its last
// character sorts above ".".
QString ReportText(const QString& Message);

// The report of an error: the title as caption, the critical icon, one OK button.
void ShowErrorReport(const QString& Message);
#endif

// Reports an error by its message ("Out of memory." for a failed allocation), or
// one whose kind is not known.
void ReportException(const std::exception& Error) noexcept;
void ReportUnknownException() noexcept;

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
    ReportUnknownException();
  }
}
