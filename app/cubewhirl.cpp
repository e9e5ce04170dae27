// The program's entry: the application, the main window, the event loop.

#include "main.h"
#include "platform/application.h"
#include "platform/errors.h"
#include "platform/qt/commandline.h"
#include "platform/qt/signals.h"
#include "platform/qt/startup.h"

#include <exception>

namespace {

// From the program's first instruction, a signal or a failure ends its start with
// one line: this runs from the executable's preinit array, before the libraries'
// own initialisers (Qt's allocate), and main says it again where there is none.
void StartEarly(int Argc, char** Argv, char**) noexcept
{
  EndOnTerminationSignals();
  EndFailuresFromTheStart(Argc > 0 ? Argv[0] : nullptr);
}

[[gnu::used, gnu::section(".preinit_array")]] void (*startEarly)(int, char**, char**) = StartEarly;

} // namespace

int main(int argc, char** argv)
{
  StartEarly(argc, argv, nullptr);
  MainRuns();
  if (const auto done = AnswerCommandLine(argc, argv))
    return *done;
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
