// The Linux program's first instructions, linked into the executable alone (not into
// the library that the tests link too): from here a signal or a failure ends the
// start with one line. This runs from the executable's preinit array, before the
// libraries' own initialisers (Qt's allocate); the application says it again where
// there is none.

#include "platform/qt/signals.h"
#include "platform/qt/startup.h"

namespace {

void StartEarly(int Argc, char** Argv, char**) noexcept
{
  EndOnTerminationSignals();
  EndFailuresFromTheStart(Argc > 0 ? Argv[0] : nullptr);
}

[[gnu::used, gnu::section(".preinit_array")]] void (*startEarly)(int, char**, char**) = StartEarly;

} // namespace
