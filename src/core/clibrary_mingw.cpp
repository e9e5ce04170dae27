/*
 * Each function forwards its arguments unchanged; Sin and Cos have already answered magnitudes of
 * 2^63 or more themselves.
 */
#include "core/clibrary.h"

#include "core/decimal.h"
#include "core/trig.h"

long double LibraryDecimal(const std::string& Digits, std::int64_t Exponent, bool Negative)
{
  return DecimalToExtended(Digits, Exponent, Negative);
}

long double LibrarySin(long double X)
{
  return ReducedSin(X);
}

long double LibraryCos(long double X)
{
  return ReducedCos(X);
}
