// The program's entry on every platform: the application, the main window, the
// event loop.

#include "main.h"
#include "platform/application.h"
#include "platform/errors.h"

#include <exception>

int main(int argc, char** argv)
{
  TApplication application(argc, argv);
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
