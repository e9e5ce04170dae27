#include "core/clibrary.h"

#include "core/decimal.h"

#include <cfloat>
#include <cmath>
#include <cstring>

// The browser's long double is IEEE binary128: the same exponent as the extended
// format, and 112 fraction bits where the extended format keeps 63 after its explicit
// integer bit. Every extended value is exactly one of them.
static_assert(LDBL_MANT_DIG == 113);

namespace {

using U128 = unsigned __int128;

constexpr std::uint64_t IntegerBit = 1ULL << 63;
constexpr int ExtraBits = 112 - 63;

long double Wide(TExtended X)
{
  const U128 bits = (U128{X.SignExponent()} << 112) | (U128{X.Significand() & ~IntegerBit} << ExtraBits);
  long double wide;
  std::memcpy(&wide, &bits, sizeof wide);
  return wide;
}

// Rounded once to the extended format, for a value of the extended format's normal
// range or an infinity or NaN; a sine or cosine is never nearer to 0 than its float
// argument.
TExtended Narrow(long double Wide)
{
  U128 bits;
  std::memcpy(&bits, &Wide, sizeof bits);
  const auto signExponent = static_cast<std::uint16_t>(bits >> 112);
  const auto fraction = static_cast<std::uint64_t>(bits >> ExtraBits) & ~IntegerBit;
  const auto rest = static_cast<std::uint64_t>(bits) & ((1ULL << ExtraBits) - 1);
  if ((signExponent & 0x7FFF) == 0x7FFF)
    return TExtended::FromBits(signExponent, IntegerBit | fraction | (rest != 0 ? 1 : 0));
  if ((signExponent & 0x7FFF) == 0)
    return TExtended::FromBits(signExponent, fraction); // zero (or a subnormal, truncated)
  // The truncated value and what was cut off, exact both, summed with one rounding.
  const TExtended head = TExtended::FromBits(signExponent, IntegerBit | fraction);
  const TExtended tail = Ldexp(TExtended(rest), (signExponent & 0x7FFF) - 16383 - 112);
  return (signExponent & 0x8000) ? head - tail : head + tail;
}

} // namespace

TExtended LibraryDecimal(const std::string& Digits, std::int64_t Exponent, bool Negative)
{
  return DecimalToExtended(Digits, Exponent, Negative);
}

TExtended LibrarySin(TExtended X)
{
  return Narrow(std::sin(Wide(X)));
}

TExtended LibraryCos(TExtended X)
{
  return Narrow(std::cos(Wide(X)));
}
