/*
 * Passes decimal reading, sine and cosine straight on to the program's own exact routines,
 * argument for argument.
 */
#include "core/clibrary.h"

#include "core/decimal.h"
#include "core/trig.h"

TExtended LibraryDecimal(const std::string& Digits, std::int64_t Exponent, bool Negative)
{
  return DecimalToExtended(Digits, Exponent, Negative);
}

TExtended LibrarySin(TExtended X)
{
  return ReducedSin(X);
}

TExtended LibraryCos(TExtended X)
{
  return ReducedCos(X);
}
