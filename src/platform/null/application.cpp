// The application, its title and its decimal separator on the null platform.

#include "core/strtofloat.h"
#include "platform/application.h"
#include "platform/decimalseparator.h"
#include "platform/forms.h"

namespace {

std::u16string title;

} // namespace

const std::u16string& ApplicationTitle()
{
  return title;
}

class TNativeApplication {};

TApplication::TApplication(int& Argc, char** Argv)
{
  const std::string file = Argc > 0 && Argv && Argv[0] ? Argv[0] : "cubewhirl";
  title = TitleFromFileName(std::u16string(file.begin(), file.end()));
  ReadDecimalSeparator();
}

TApplication::~TApplication() = default;

int TApplication::Run(TForm& Main)
{
  Main.Show();
  return 0;
}

void EndIfStartingUp(std::exception_ptr) noexcept
{
}

// A machine without a locale: the C locale's point.
void ReadDecimalSeparator()
{
  DecimalSeparator = u'.';
}
