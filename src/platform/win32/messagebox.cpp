// The application's boxes on Windows: the system's own message box, owned by the
// main window, which stays disabled while it is open.

#include "platform/messagebox.h"

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/win32/forms.h"
#include "platform/win32/messagebox.h"

void ShowMessage(std::u16string_view Text)
{
  ShowSystemBox(std::wstring(Text.begin(), Text.end()), MB_OK);
}

void ShowSystemBox(const std::wstring& Text, UINT Kind)
{
  MessageBoxW(ApplicationWindow(), Text.c_str(), reinterpret_cast<const wchar_t*>(ApplicationTitle().c_str()),
              Kind | MB_SETFOREGROUND);
}

// Each box has closed by the time it returns.
void AfterOpenBoxes(std::function<void()> Then)
{
  Then();
}

// An error's report is the system's box with the error icon.
void ShowErrorReport(std::u16string_view Text)
{
  ShowSystemBox(std::wstring(Text.begin(), Text.end()), MB_OK | MB_ICONERROR);
}

std::u16string TextFromUtf8(const char* Message)
{
  const int length = MultiByteToWideChar(CP_UTF8, 0, Message, -1, nullptr, 0);
  if (length <= 1)
    return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, Message, -1, wide.data(), length);
  return {wide.begin(), wide.end() - 1};
}
