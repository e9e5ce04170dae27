#include "platform/qt/decimalseparator.h"

#include "core/strtofloat.h"
#include "platform/decimalseparator.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>

// The separator is the C library's LC_NUMERIC, not Qt's locale data: it is what
// printf, the shell and the other programs on the desktop use, the one setting the
// user chose with LC_ALL, LC_NUMERIC or LANG, and a locale that is not installed is
// the C locale here as it is everywhere else. (Qt's own tables disagree with the
// C library's for some locales, ar_EG and fa_IR among them.)
char16_t LocaleDecimalSeparator()
{
  const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", locale_t{});
  if (!numeric)
    return u'.';
  // glibc gives the separator as one wide character too, whatever the character set
  // of LC_CTYPE: the item's value is the character itself, not a pointer.
  const auto wide = static_cast<std::uint32_t>(
      reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_NUMERIC_DECIMAL_POINT_WC, numeric)));
  freelocale(numeric);
  const bool one_unit = wide > 0 && wide <= 0xFFFF && (wide < 0xD800 || wide > 0xDFFF);
  return one_unit ? static_cast<char16_t>(wide) : u'.';
}

void ReadDecimalSeparator()
{
  DecimalSeparator = LocaleDecimalSeparator();
}
