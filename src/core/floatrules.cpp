#include "floatrules.h"

#include "clibrary.h"

#include <cmath>

namespace {

// At and beyond 2^63 the argument has no fractional bits left to reduce; the
// trigonometric functions give 0 there.
constexpr long double TrigLimit = 9223372036854775808.0L;

// The largest float plus half its last unit: from here on (the tie goes to the even
// neighbour, infinity) a value no longer rounds to a finite float. Checked before
// converting, as converting a value out of range is undefined.
constexpr long double FloatOverflowEdge = 0x1.ffffffp127L;

} // namespace

bool TryStoreSingle(float& Dest, long double Value) noexcept
{
  if (!(std::fabs(Value) < FloatOverflowEdge))
    return false;
  Dest = static_cast<float>(Value);
  return true;
}

void StoreSingle(float& Dest, long double Value)
{
  if (std::isnan(Value))
    throw EInvalidOp();
  if (!TryStoreSingle(Dest, Value))
    throw EOverflow();
}

std::int32_t Round(long double X)
{
  // nearbyint follows the current rounding mode, which the program leaves at
  // round-to-nearest-even.
  const long double r = std::nearbyint(X);
  if (!(r >= -2147483648.0L && r <= 2147483647.0L))
    throw EInvalidOp();
  return static_cast<std::int32_t>(r);
}

long double Sin(long double X)
{
  return std::fabs(X) >= TrigLimit ? 0.0L : LibrarySin(X);
}

long double Cos(long double X)
{
  return std::fabs(X) >= TrigLimit ? 0.0L : LibraryCos(X);
}
