// The application in the browser: its title, the decimal separator of the page's
// language, and the event loop, which is the page's own.

#include "core/strtofloat.h"
#include "platform/application.h"
#include "platform/decimalseparator.h"
#include "platform/errors.h"
#include "platform/forms.h"

#include <emscripten.h>

namespace {

std::u16string title;

// The first character of the decimal separator that the page's language formats
// numbers with.
EM_JS(int, WebDecimalSeparator, (), {
  var parts = new Intl.NumberFormat().formatToParts(1.5);
  for (var i = 0; i < parts.length; ++i)
    if (parts[i].type == 'decimal')
      return parts[i].value.charCodeAt(0);
  return 46;
});

EM_JS(void, WebWatchLanguage, (), {
  window.addEventListener(
      'languagechange', function() { _CubewhirlLanguageChanged(); });
});

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void CubewhirlLanguageChanged()
{
  Guarded([] { ReadDecimalSeparator(); });
}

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
  WebWatchLanguage();
}

TApplication::~TApplication() = default;

int TApplication::Run(TForm& Main)
{
  Main.Show();
  // The page runs the events from here on; the program's objects stay as they are,
  // on the stack this leaves, for as long as the page is open.
  emscripten_exit_with_live_runtime();
  return 0;
}

// Nothing ends a page: the failure is reported in a box as any other.
void EndIfStartingUp(std::exception_ptr) noexcept
{
}

void ReadDecimalSeparator()
{
  DecimalSeparator = static_cast<char16_t>(WebDecimalSeparator());
}
