// The application's boxes on Windows: the system's own message box, owned by the
// main window, which stays disabled while it is open.

#include "platform/messagebox.h"

#include "platform/win32/application.h"
#include "platform/win32/messagebox.h"

void ShowMessage(std::u16string_view Text)
{
  ShowSystemBox(std::wstring(Text.begin(), Text.end()), MB_OK);
}

void ShowSystemBox(const std::wstring& Text, UINT Kind)
{
  MessageBoxW(ApplicationWindow(), Text.c_str(), ApplicationTitle().c_str(), Kind | MB_SETFOREGROUND);
}
