/*
 * Turns a caught exception into an error box, converting its text from UTF-8 and letting no
 * exception out to the caller.
 */
#include "platform/errors.h"

#include "win32/messagebox.h"

#include <new>
#include <string>

namespace {

std::wstring ReportText(std::wstring Message)
{
  // Compares character codes: "Unknown error" gains a full stop, while a text ending in "." or "!"
  // (0x21, below 0x2E) stays as it is.
  if (!Message.empty() && Message.back() > L'.')
    Message += L'.';
  return Message;
}

void ShowErrorReport(const std::wstring& Message)
{
  ShowSystemBox(ReportText(Message), MB_OK | MB_ICONERROR);
}

std::wstring FromUtf8(const char* Text)
{
  const int length = MultiByteToWideChar(CP_UTF8, 0, Text, -1, nullptr, 0);
  // With -1 as the input length the count includes the terminator, so 1 is an empty text and 0 a
  // failed conversion.
  if (length <= 1)
    return {};
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Text, -1, out.data(), length);
  out.resize(static_cast<std::size_t>(length - 1));
  return out;
}

} // namespace

void ReportException(const std::exception& Error) noexcept
{
  try {
    if (dynamic_cast<const std::bad_alloc*>(&Error))
      ShowErrorReport(L"Out of memory");
    else
      ShowErrorReport(FromUtf8(Error.what()));
  } catch (...) {
    // A report that cannot be shown must not take the program down with it.
  }
}

void ReportUnknownException() noexcept
{
  try {
    ShowErrorReport(L"Unknown error");
  } catch (...) {
  }
}
