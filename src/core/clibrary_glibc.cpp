#include "core/clibrary.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

TExtended LibraryDecimal(const std::string& Digits, std::int64_t Exponent, bool Negative)
{
  // A canonical ASCII form that the C library reads without its locale, and with
  // nothing in it that its own extensions (inf, nan, hexadecimal) could take.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  std::string canonical(Negative ? "-0." : "0.");
  canonical.append(Digits).append("e").append(std::to_string(Exponent));
  return strtold_l(canonical.c_str(), nullptr, c);
}

TExtended LibrarySin(TExtended X)
{
  return std::sin(X);
}

TExtended LibraryCos(TExtended X)
{
  return std::cos(X);
}
