// The program's entry on Windows: the application, the main window, the message loop.

#include "main.h"
#include "platform/application.h"
#include "platform/errors.h"

#include <windows.h>

#include <cstdlib>
#include <exception>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  TApplication application(__argc, __argv);
  try {
    TForm1 form;
    Form1 = &form;
    return application.Run(form);
  } catch (const std::exception& e) {
    EndIfStartingUp(std::current_exception());
    ReportException(e);
    return 1;
  }
}
