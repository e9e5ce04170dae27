// The program's entry: the application, the main window, the event loop.

#include "main.h"
#include "platform/qt/application.h"
#include "platform/qt/commandline.h"
#include "platform/errors.h"
#include "platform/qt/signals.h"

#include <QApplication>

#include <exception>

int main(int argc, char** argv)
{
  if (const auto done = AnswerCommandLine(argc, argv))
    return *done;

  // Qt is told only the program's name: nothing on the command line changes what
  // the program does.
  static char name[] = "cubewhirl";
  static char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : name, nullptr};
  static int qtArgc = 1;

  EndFailuresUntilTheWindowOpens();
  const auto app = CreateApplication(qtArgc, qtArgv);
  try {
    QuitOnTerminationSignals();
    TForm1 form;
    Form1 = &form;
    form.show();
    return QApplication::exec();
  } catch (const std::exception& e) {
    EndIfStartingUp(std::current_exception());
    ReportException(e);
    return 1;
  }
}
