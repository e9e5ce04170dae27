#include "platform/errors.h"

#include <new>

std::u16string ReportText(std::u16string_view Message)
{
  std::u16string text(Message);
  if (!text.empty() && text.back() > u'.')
    text += u'.';
  return text;
}

void ReportException(const std::exception& Error) noexcept
{
  try {
    if (dynamic_cast<const std::bad_alloc*>(&Error))
      ShowErrorReport(ReportText(u"Out of memory"));
    else
      ShowErrorReport(ReportText(TextFromUtf8(Error.what())));
  } catch (...) {
    // A report that cannot be shown must not take the program down with it.
  }
}

void ReportUnknownException() noexcept
{
  try {
    ShowErrorReport(ReportText(u"Unknown error"));
  } catch (...) {
  }
}
