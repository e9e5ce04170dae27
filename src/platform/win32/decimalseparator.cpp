/*
 * Sets DecimalSeparator from the user's locale, at start-up and again on WM_SETTINGCHANGE.
 */
#include "platform/decimalseparator.h"

#include "core/strtofloat.h"

#include <windows.h>

void ReadDecimalSeparator()
{
  wchar_t symbol[8] = {};
  // The count includes the terminator: 1 is an empty symbol, 0 a failure.
  DecimalSeparator = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) > 1
                         ? static_cast<char16_t>(symbol[0])
                         : u'.';
}
