#include "decimal.h"

#include <algorithm>
#include <vector>

namespace {

// A natural number in base 2^32, least significant limb first, no leading zero limb.
class Natural {
public:
  explicit Natural(std::uint32_t Value = 0)
  {
    if (Value)
      limbs.push_back(Value);
  }

  bool IsZero() const { return limbs.empty(); }

  std::int64_t BitLength() const
  {
    if (limbs.empty())
      return 0;
    std::uint32_t top = limbs.back();
    std::int64_t bits = static_cast<std::int64_t>(limbs.size() - 1) * 32;
    while (top) {
      ++bits;
      top >>= 1;
    }
    return bits;
  }

  bool Bit(std::int64_t Index) const
  {
    const auto limb = static_cast<std::size_t>(Index / 32);
    return Index >= 0 && limb < limbs.size() && ((limbs[limb] >> (Index % 32)) & 1u);
  }

  // Whether any bit below Index is set.
  bool AnyBelow(std::int64_t Index) const
  {
    if (Index <= 0)
      return false;
    const auto whole = std::min(static_cast<std::size_t>(Index / 32), limbs.size());
    for (std::size_t i = 0; i < whole; ++i)
      if (limbs[i])
        return true;
    if (whole < limbs.size() && Index % 32)
      return (limbs[whole] & ((1u << (Index % 32)) - 1)) != 0;
    return false;
  }

  // 64 bits from Index upwards.
  std::uint64_t Bits64(std::int64_t Index) const
  {
    std::uint64_t out = 0;
    for (int k = 0; k < 64; ++k)
      if (Bit(Index + k))
        out |= std::uint64_t{1} << k;
    return out;
  }

  void MultiplyAdd(std::uint32_t Factor, std::uint32_t Addend)
  {
    std::uint64_t carry = Addend;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t v = std::uint64_t{limb} * Factor + carry;
      limb = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry)
      limbs.push_back(static_cast<std::uint32_t>(carry));
  }

  void ShiftLeft(std::int64_t Bits)
  {
    if (limbs.empty() || Bits <= 0)
      return;
    const auto whole = static_cast<std::size_t>(Bits / 32);
    const auto part = static_cast<unsigned>(Bits % 32);
    limbs.insert(limbs.begin(), whole, 0u);
    if (part) {
      std::uint32_t carry = 0;
      for (std::size_t i = whole; i < limbs.size(); ++i) {
        const std::uint32_t next = limbs[i] >> (32 - part);
        limbs[i] = (limbs[i] << part) | carry;
        carry = next;
      }
      if (carry)
        limbs.push_back(carry);
    }
  }

  void ShiftRightOne()
  {
    for (std::size_t i = 0; i < limbs.size(); ++i)
      limbs[i] = (limbs[i] >> 1) | (i + 1 < limbs.size() ? limbs[i + 1] << 31 : 0u);
    Trim();
  }

  friend bool operator<(const Natural& A, const Natural& B)
  {
    if (A.limbs.size() != B.limbs.size())
      return A.limbs.size() < B.limbs.size();
    for (std::size_t i = A.limbs.size(); i-- > 0;)
      if (A.limbs[i] != B.limbs[i])
        return A.limbs[i] < B.limbs[i];
    return false;
  }

  // This minus Other, which is not larger.
  void Subtract(const Natural& Other)
  {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      std::int64_t v = static_cast<std::int64_t>(limbs[i]) - borrow -
                       (i < Other.limbs.size() ? static_cast<std::int64_t>(Other.limbs[i]) : 0);
      borrow = v < 0;
      if (v < 0)
        v += std::int64_t{1} << 32;
      limbs[i] = static_cast<std::uint32_t>(v);
    }
    Trim();
  }

  void SetBit(std::int64_t Index)
  {
    const auto limb = static_cast<std::size_t>(Index / 32);
    if (limbs.size() <= limb)
      limbs.resize(limb + 1, 0u);
    limbs[limb] |= 1u << (Index % 32);
  }

private:
  void Trim()
  {
    while (!limbs.empty() && !limbs.back())
      limbs.pop_back();
  }

  std::vector<std::uint32_t> limbs;
};

Natural FromDigits(std::string_view Digits)
{
  Natural n;
  std::size_t i = 0;
  // Nine digits at a time: 10^9 fits a limb.
  while (i < Digits.size()) {
    const std::size_t count = std::min<std::size_t>(9, Digits.size() - i);
    std::uint32_t chunk = 0, scale = 1;
    for (std::size_t k = 0; k < count; ++k, ++i) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(Digits[i] - '0');
      scale *= 10;
    }
    n.MultiplyAdd(scale, chunk);
  }
  return n;
}

void MultiplyByPower(Natural& N, std::uint32_t Base, std::int64_t Exponent)
{
  // The largest power of the base that fits a limb, as one factor.
  std::uint32_t step = Base;
  int stepPower = 1;
  while (std::uint64_t{step} * Base <= 0xFFFFFFFFu) {
    step *= Base;
    ++stepPower;
  }
  for (; Exponent >= stepPower; Exponent -= stepPower)
    N.MultiplyAdd(step, 0);
  for (; Exponent > 0; --Exponent)
    N.MultiplyAdd(Base, 0);
}

// The quotient of Dividend by Divisor, Dividend keeping the remainder.
Natural Divide(Natural& Dividend, Natural Divisor)
{
  Natural quotient;
  const std::int64_t shift = Dividend.BitLength() - Divisor.BitLength();
  if (shift < 0)
    return quotient;
  Divisor.ShiftLeft(shift);
  for (std::int64_t i = shift; i >= 0; --i) {
    if (!(Dividend < Divisor)) {
      Dividend.Subtract(Divisor);
      quotient.SetBit(i);
    }
    Divisor.ShiftRightOne();
  }
  return quotient;
}

constexpr std::int64_t SignificandBits = 64;
constexpr std::int64_t MinUnitExponent = -16445; // the smallest subnormal
constexpr std::int64_t ExponentBias = 16383;
constexpr std::int64_t MaxUnitExponent = 16383 - 63; // of the largest finite value

// The 80-bit format's fields: the significand with its integer bit, then the sign and
// the biased exponent.
TExtended Compose(bool Negative, std::uint64_t Significand, std::uint16_t BiasedExponent)
{
  return ExtendedFromBits(static_cast<std::uint16_t>(BiasedExponent | (Negative ? 0x8000u : 0u)),
                          Significand);
}

// (Value + a fraction, nonzero when Inexact) x 2^Exponent, rounded to the format.
TExtended Round(const Natural& Value, bool Inexact, std::int64_t Exponent, bool Negative)
{
  const std::int64_t length = Value.BitLength();
  std::int64_t unit = std::max(length - SignificandBits + Exponent, MinUnitExponent);
  const std::int64_t drop = unit - Exponent; // bits of Value below the last one kept
  std::uint64_t significand = drop >= length ? 0 : Value.Bits64(std::max<std::int64_t>(drop, 0));
  if (drop > 0) {
    const bool half = Value.Bit(drop - 1);
    const bool rest = Inexact || Value.AnyBelow(drop - 1);
    if (half && (rest || (significand & 1))) {
      ++significand;
      if (significand == 0) { // 2^64: one more bit
        significand = std::uint64_t{1} << 63;
        ++unit;
      }
    }
  } else if (drop < 0) {
    significand <<= -drop; // exact: the value has fewer bits than the format
  }
  if (significand == 0)
    return Compose(Negative, 0, 0);
  // Normalise: the integer bit on top, unless the value is subnormal.
  while (!(significand >> 63) && unit > MinUnitExponent) {
    significand <<= 1;
    --unit;
  }
  if (unit > MaxUnitExponent)
    return Compose(Negative, std::uint64_t{1} << 63, 0x7FFF); // infinity
  if (!(significand >> 63))
    return Compose(Negative, significand, 0);
  return Compose(Negative, significand, static_cast<std::uint16_t>(unit + 63 + ExponentBias));
}

} // namespace

TExtended DecimalToExtended(std::string_view Digits, std::int64_t Exponent, bool Negative)
{
  // The value is D x 10^q for the integer D of the digits.
  Natural d = FromDigits(Digits);
  const std::int64_t q = Exponent - static_cast<std::int64_t>(Digits.size());
  if (q >= 0) {
    // An integer, D x 5^q x 2^q: exact before the one rounding.
    MultiplyByPower(d, 5, q);
    return Round(d, false, q, Negative);
  }
  // D / 5^p x 2^-p for p = -q: a quotient of at least 68 bits, and whether it was exact.
  const std::int64_t p = -q;
  Natural divisor(1);
  MultiplyByPower(divisor, 5, p);
  std::int64_t exponent = -p;
  const std::int64_t gap = d.BitLength() - divisor.BitLength();
  if (gap < 68) {
    d.ShiftLeft(68 - gap);
    exponent -= 68 - gap;
  } else if (gap > 72) {
    divisor.ShiftLeft(gap - 68);
    exponent += gap - 68;
  }
  const Natural quotient = Divide(d, divisor);
  return Round(quotient, !d.IsZero(), exponent, Negative);
}
