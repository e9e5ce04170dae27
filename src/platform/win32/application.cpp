#include "platform/win32/application.h"

#include "platform/decimalseparator.h"

#include <commctrl.h>

#include <vector>

namespace {

std::wstring title;
HWND mainWindow = nullptr;

} // namespace

std::wstring TitleFromFileName(const std::wstring& FileName)
{
  const std::size_t slash = FileName.find_last_of(L"\\/");
  std::wstring name = FileName.substr(slash == std::wstring::npos ? 0 : slash + 1);
  name = name.substr(0, name.find(L'.'));
  if (name.size() > 1)
    CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
  return name;
}

const std::wstring& ApplicationTitle()
{
  return title;
}

void InitApplication()
{
  // The manifest asks for Common Controls 6, whose window classes this registers.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got < path.size()) {
      title = TitleFromFileName(std::wstring(path.data(), got));
      break;
    }
    path.resize(path.size() * 2);
  }
  ReadDecimalSeparator();
}

void SetApplicationWindow(HWND Window)
{
  if (!mainWindow || !Window)
    mainWindow = Window;
}

HWND ApplicationWindow()
{
  return mainWindow;
}

int RunApplication(int ShowCommand)
{
  ShowWindow(mainWindow, ShowCommand);
  UpdateWindow(mainWindow);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The dialog manager's keyboard: Tab and Shift+Tab among the controls.
    if (mainWindow && IsDialogMessageW(mainWindow, &message))
      continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
