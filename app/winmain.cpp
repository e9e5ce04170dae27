// The program's entry on Windows: the application, the main window, the message loop.

#include "main.h"
#include "platform/errors.h"
#include "platform/win32/application.h"

#include <exception>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int ShowCommand)
{
  InitApplication();
  try {
    TForm1 form;
    Form1 = &form;
    return RunApplication(ShowCommand);
  } catch (const std::exception& e) {
    ReportException(e);
    return 1;
  }
}
