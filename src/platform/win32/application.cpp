#include "platform/application.h"

#include "platform/decimalseparator.h"
#include "platform/forms.h"
#include "platform/win32/application.h"
#include "platform/win32/forms.h"

#include <commctrl.h>
#include <objbase.h>

#include <vector>

namespace {

std::u16string title;

} // namespace

std::u16string TitleFromFileName(std::u16string_view FileName)
{
  const std::size_t slash = FileName.find_last_of(u"\\/");
  std::u16string name(FileName.substr(slash == std::u16string_view::npos ? 0 : slash + 1));
  name = name.substr(0, name.find(u'.'));
  if (name.size() > 1)
    CharLowerBuffW(reinterpret_cast<wchar_t*>(name.data() + 1), static_cast<DWORD>(name.size() - 1));
  return name;
}

const std::u16string& ApplicationTitle()
{
  return title;
}

void InitApplication()
{
  // The manifest asks for Common Controls 6, whose window classes this registers.
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The controls' accessible objects travel to screen readers through COM.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD got = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (got < path.size()) {
      title = TitleFromFileName(std::u16string_view(reinterpret_cast<const char16_t*>(path.data()), got));
      break;
    }
    path.resize(path.size() * 2);
  }
  ReadDecimalSeparator();
}

// Windows has no application object: the message loop is the thread's own.
class TNativeApplication {};

TApplication::TApplication(int&, char**)
{
  InitApplication();
}

TApplication::~TApplication() = default;

int TApplication::Run(TForm& Main)
{
  Main.Show();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // The dialog manager's keyboard: Tab and Shift+Tab among the controls; Return
    // is the form's own.
    const HWND mainWindow = ApplicationWindow();
    if (mainWindow && (TWin32Form::TakeReturn(mainWindow, message) || IsDialogMessageW(mainWindow, &message)))
      continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

// A failure while starting is reported in a box, as any other: a program of the
// Windows subsystem has no standard error to say it on.
void EndIfStartingUp(std::exception_ptr) noexcept
{
}
