/*
 * Shows UTF-16 error text in the critical box and converts UTF-8 messages to UTF-16.
 */
#include "platform/errors.h"

#include "platform/messagebox.h"

#include <QString>

void ShowErrorReport(std::u16string_view Text)
{
  ShowCriticalMessage(QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())));
}

std::u16string TextFromUtf8(const char* Message)
{
  return QString::fromUtf8(Message).toStdU16String();
}
