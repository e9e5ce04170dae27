#include "floatrules.h"

#include "clibrary.h"

namespace {

// At and beyond 2^63 the argument has no fractional bits left to reduce; the
// trigonometric functions give 0 there.
const TExtended TrigLimit = 0x1p63;

// The largest float plus half its last unit: from here on (the tie goes to the even
// neighbour, infinity) a value no longer rounds to a finite float. Checked before
// converting, as converting a value out of range is undefined.
const TExtended FloatOverflowEdge = 0x1.ffffffp127;

} // namespace

bool TryStoreSingle(float& Dest, TExtended Value) noexcept
{
  if (!(Fabs(Value) < FloatOverflowEdge))
    return false;
  Dest = static_cast<float>(Value);
  return true;
}

void StoreSingle(float& Dest, TExtended Value)
{
  if (IsNan(Value))
    throw EInvalidOp();
  if (!TryStoreSingle(Dest, Value))
    throw EOverflow();
}

std::int32_t Round(TExtended X)
{
  // nearbyint follows the current rounding mode, which the program leaves at
  // round-to-nearest-even.
  const TExtended r = NearbyInt(X);
  if (!(r >= TExtended(-2147483648.0) && r <= TExtended(2147483647.0)))
    throw EInvalidOp();
  return static_cast<std::int32_t>(static_cast<std::int64_t>(r));
}

TExtended Sin(TExtended X)
{
  return Fabs(X) >= TrigLimit ? TExtended(0) : LibrarySin(X);
}

TExtended Cos(TExtended X)
{
  return Fabs(X) >= TrigLimit ? TExtended(0) : LibraryCos(X);
}
