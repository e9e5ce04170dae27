#include "errors.h"

#include "messagebox.h"

#include <new>

QString ReportText(const QString& Message)
{
  if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
    return Message + QLatin1Char('.');
  return Message;
}

void ShowErrorReport(const QString& Message)
{
  ShowCriticalMessage(ReportText(Message));
}

void ReportException(const std::exception& Error) noexcept
{
  try {
    if (dynamic_cast<const std::bad_alloc*>(&Error))
      ShowErrorReport(QStringLiteral("Out of memory"));
    else
      ShowErrorReport(QString::fromUtf8(Error.what()));
  } catch (...) {
    // A report that cannot be shown must not take the program down with it.
  }
}

void ReportUnknownException() noexcept
{
  try {
    ShowErrorReport(QStringLiteral("Unknown error"));
  } catch (...) {
  }
}
