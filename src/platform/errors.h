#pragma once

// The report of an error that escapes a handler, or the platform's own event code.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

// An error's message as its report shows it: with "." appended when its last
// character sorts above ".".
std::u16string ReportText(std::u16string_view Message);

// Reports an error by its message ("Out of memory." for a failed allocation), or
// one whose kind is not known.
void ReportException(const std::exception& Error) noexcept;
void ReportUnknownException() noexcept;

// Runs an event handler so that no exception reaches the platform's own frames: one
// that escapes is reported, and the program goes on with its next event.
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

// What each platform gives the reports: the box that shows one (the title as
// caption, the critical icon, one OK button), and an error's UTF-8 message as text.
void ShowErrorReport(std::u16string_view Text);
std::u16string TextFromUtf8(const char* Message);
