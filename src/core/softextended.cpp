#include "core/softextended.h"

#include "core/bitsas.h"

// Built over 128-bit integers, which every 64-bit compiler and the browser's have.
// A 32-bit x86 compiler has none, and needs none: its long double is the x87's own.
#if defined(__SIZEOF_INT128__)

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

using U128 = unsigned __int128;

constexpr int Bias = 16383;
constexpr int MaxExponent = 0x7FFF;
constexpr std::uint64_t IntegerBit = 1ULL << 63;
constexpr std::uint64_t QuietBit = 1ULL << 62;

// What the x87 gives for an invalid operation: the negative quiet NaN.
constexpr TSoftExtended Indefinite = TSoftExtended::FromBits(0xFFFF, IntegerBit | QuietBit);

TSoftExtended Infinity(bool Negative)
{
  return TSoftExtended::FromBits(static_cast<std::uint16_t>((Negative ? 0x8000 : 0) | MaxExponent),
                                 IntegerBit);
}

TSoftExtended Zero(bool Negative)
{
  return TSoftExtended::FromBits(Negative ? 0x8000 : 0, 0);
}

bool Sign(TSoftExtended X)
{
  return X.SignExponent() >> 15;
}

int BiasedExponent(TSoftExtended X)
{
  return X.SignExponent() & 0x7FFF;
}

bool IsInfinity(TSoftExtended X)
{
  return BiasedExponent(X) == MaxExponent && !X.IsNan();
}

bool IsZero(TSoftExtended X)
{
  return BiasedExponent(X) == 0 && X.Significand() == 0;
}

TSoftExtended Quiet(TSoftExtended X)
{
  return TSoftExtended::FromBits(X.SignExponent(), X.Significand() | QuietBit);
}

// Of two operands one of which is a NaN, the x87's answer: the NaN, quieted; of two,
// a quiet one before a signaling one, else the one with the larger significand.
TSoftExtended PropagateNan(TSoftExtended A, TSoftExtended B)
{
  if (A.IsNan() && B.IsNan()) {
    const bool quietA = A.Significand() & QuietBit, quietB = B.Significand() & QuietBit;
    if (quietA != quietB)
      return quietA ? A : B;
    return Quiet(A.Significand() < B.Significand() ? B : A);
  }
  return A.IsNan() ? Quiet(A) : Quiet(B);
}

// A finite nonzero value as Significand * 2^(Exponent - 63), its integer bit set.
struct TUnpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

TUnpacked Unpack(TSoftExtended X)
{
  int e = BiasedExponent(X);
  std::uint64_t s = X.Significand();
  if (e == 0)
    e = 1; // a subnormal's exponent is the least normal one's
  const int shift = std::countl_zero(s);
  return {Sign(X), e - Bias - shift, s << shift};
}

U128 ShiftRightSticky(U128 M, int N)
{
  if (N <= 0)
    return M;
  if (N >= 128)
    return M != 0;
  return (M >> N) | ((M & ((U128{1} << N) - 1)) != 0);
}

int LeadingZeros(U128 M)
{
  const auto high = static_cast<std::uint64_t>(M >> 64);
  return high ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(M));
}

// Rounds M * 2^(Exponent - 127), M nonzero and any bits past the 128th already folded
// into its lowest bit, to the format: once, to nearest, ties to even.
TSoftExtended RoundPack(bool Negative, int Exponent, U128 M)
{
  const int z = LeadingZeros(M);
  M <<= z;
  Exponent -= z;
  int biased = Exponent + Bias;
  if (biased <= 0) {
    M = ShiftRightSticky(M, 1 - biased);
    biased = 0;
  }
  auto significand = static_cast<std::uint64_t>(M >> 64);
  const auto rest = static_cast<std::uint64_t>(M);
  if (rest > IntegerBit || (rest == IntegerBit && (significand & 1))) {
    if (++significand == 0) {
      significand = IntegerBit;
      ++biased;
    }
  }
  // A subnormal that rounded up to the least normal value.
  if (biased == 0 && (significand & IntegerBit))
    biased = 1;
  if (biased >= MaxExponent)
    return Infinity(Negative);
  return TSoftExtended::FromBits(static_cast<std::uint16_t>((Negative ? 0x8000 : 0) | biased), significand);
}

TSoftExtended AddMagnitudes(TSoftExtended A, TSoftExtended B, bool Subtract)
{
  const bool negativeB = Sign(B) != Subtract;
  if (A.IsNan() || B.IsNan())
    return PropagateNan(A, B);
  if (IsInfinity(A) || IsInfinity(B)) {
    if (IsInfinity(A) && IsInfinity(B))
      return Sign(A) == negativeB ? A : Indefinite;
    return IsInfinity(A) ? A : Infinity(negativeB);
  }
  if (IsZero(A) && IsZero(B))
    return Zero(Sign(A) && negativeB);
  if (IsZero(B))
    return A;
  if (IsZero(A))
    return TSoftExtended::FromBits(static_cast<std::uint16_t>(B.SignExponent() ^ (Subtract ? 0x8000 : 0)),
                                   B.Significand());
  TUnpacked a = Unpack(A), b = Unpack(B);
  b.negative = negativeB;
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand))
    std::swap(a, b);
  // Both with their integer bit at 126: a sum's carry has room.
  const U128 ma = U128{a.significand} << 63;
  const U128 mb = ShiftRightSticky(U128{b.significand} << 63, a.exponent - b.exponent);
  if (a.negative == b.negative)
    return RoundPack(a.negative, a.exponent + 1, ma + mb);
  const U128 difference = ma - mb;
  if (difference == 0)
    return Zero(false);
  return RoundPack(a.negative, a.exponent + 1, difference);
}

} // namespace

TSoftExtended::TSoftExtended(float Value) : TSoftExtended(static_cast<double>(Value))
{
}

TSoftExtended::TSoftExtended(double Value)
{
  const auto bits = BitsAs<std::uint64_t>(Value);
  const bool negative = bits >> 63;
  const int e = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((1ULL << 52) - 1);
  const std::uint16_t sign = negative ? 0x8000 : 0;
  if (e == 0x7FF) {
    *this = FromBits(static_cast<std::uint16_t>(sign | MaxExponent), IntegerBit | (fraction << 11));
  } else if (e == 0 && fraction == 0) {
    *this = Zero(negative);
  } else if (e == 0) {
    const int shift = std::countl_zero(fraction);
    *this = FromBits(static_cast<std::uint16_t>(sign | (1 - 1023 + Bias - (shift - 11))), fraction << shift);
  } else {
    *this = FromBits(static_cast<std::uint16_t>(sign | (e - 1023 + Bias)), IntegerBit | (fraction << 11));
  }
}

TSoftExtended::TSoftExtended(std::int64_t Value)
{
  const bool negative = Value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(Value) : static_cast<std::uint64_t>(Value);
  *this = TSoftExtended(magnitude);
  if (negative)
    signExponent |= 0x8000;
}

TSoftExtended::TSoftExtended(std::uint64_t Value)
{
  if (Value == 0)
    return;
  const int shift = std::countl_zero(Value);
  *this = FromBits(static_cast<std::uint16_t>(Bias + 63 - shift), Value << shift);
}

namespace {

// Rounded once to a binary format of Precision bits (the integer bit included) and
// exponents down to MinExponent, as its bits: sign, biased exponent and fraction.
std::uint64_t NarrowBits(TSoftExtended X, int Precision, int MinExponent, int MaxBiased, int FractionBits)
{
  const std::uint64_t sign = static_cast<std::uint64_t>(Sign(X))
                             << (FractionBits + (Precision == 24 ? 8 : 11));
  const std::uint64_t infinity = sign | (static_cast<std::uint64_t>(MaxBiased) << FractionBits);
  if (X.IsNan())
    return infinity | (1ULL << (FractionBits - 1)) | ((X.Significand() << 1) >> (64 - FractionBits));
  if (IsInfinity(X))
    return infinity;
  if (IsZero(X))
    return sign;
  const TUnpacked u = Unpack(X);
  // Bits kept: Precision, fewer below the least normal exponent.
  const int kept = u.exponent >= MinExponent ? Precision : Precision - (MinExponent - u.exponent);
  if (kept < 0)
    return sign; // below half the least subnormal
  std::uint64_t top = kept == 0 ? 0 : u.significand >> (64 - kept);
  const std::uint64_t rest = kept == 0 ? u.significand : u.significand << kept;
  const std::uint64_t half = 1ULL << 63;
  if (rest > half || (rest == half && (top & 1)))
    ++top;
  int biased = u.exponent >= MinExponent ? u.exponent + (MaxBiased / 2) : 0;
  if (u.exponent >= MinExponent && top >> Precision) {
    top >>= 1;
    ++biased;
  } else if (u.exponent < MinExponent && (top >> (Precision - 1))) {
    biased = 1; // rounded up to the least normal value
  }
  if (biased >= MaxBiased)
    return infinity;
  return sign | (static_cast<std::uint64_t>(biased) << FractionBits) | (top & ((1ULL << FractionBits) - 1));
}

} // namespace

TSoftExtended::operator float() const
{
  return BitsAs<float>(static_cast<std::uint32_t>(NarrowBits(*this, 24, -126, 255, 23)));
}

TSoftExtended::operator double() const
{
  return BitsAs<double>(NarrowBits(*this, 53, -1022, 2047, 52));
}

TSoftExtended::operator std::int64_t() const
{
  constexpr std::int64_t indefinite = INT64_MIN;
  if (IsNan() || IsInfinity(*this))
    return indefinite;
  if (IsZero(*this))
    return 0;
  const TUnpacked u = Unpack(*this);
  if (u.exponent < 0)
    return 0;
  if (u.exponent > 63)
    return indefinite;
  const std::uint64_t magnitude = u.significand >> (63 - u.exponent);
  if (u.negative)
    return magnitude > (1ULL << 63) ? indefinite : static_cast<std::int64_t>(0 - magnitude);
  return magnitude >= (1ULL << 63) ? indefinite : static_cast<std::int64_t>(magnitude);
}

TSoftExtended operator+(TSoftExtended A, TSoftExtended B)
{
  return AddMagnitudes(A, B, false);
}

TSoftExtended operator-(TSoftExtended A, TSoftExtended B)
{
  return AddMagnitudes(A, B, true);
}

TSoftExtended operator*(TSoftExtended A, TSoftExtended B)
{
  const bool negative = Sign(A) != Sign(B);
  if (A.IsNan() || B.IsNan())
    return PropagateNan(A, B);
  if (IsInfinity(A) || IsInfinity(B))
    return IsZero(A) || IsZero(B) ? Indefinite : Infinity(negative);
  if (IsZero(A) || IsZero(B))
    return Zero(negative);
  const TUnpacked a = Unpack(A), b = Unpack(B);
  return RoundPack(negative, a.exponent + b.exponent + 1, U128{a.significand} * b.significand);
}

TSoftExtended operator/(TSoftExtended A, TSoftExtended B)
{
  const bool negative = Sign(A) != Sign(B);
  if (A.IsNan() || B.IsNan())
    return PropagateNan(A, B);
  if (IsInfinity(A))
    return IsInfinity(B) ? Indefinite : Infinity(negative);
  if (IsInfinity(B))
    return Zero(negative);
  if (IsZero(B))
    return IsZero(A) ? Indefinite : Infinity(negative);
  if (IsZero(A))
    return Zero(negative);
  const TUnpacked a = Unpack(A), b = Unpack(B);
  // 64 bits of quotient, then 64 more from the remainder, and whatever is left as
  // the lowest bit.
  const U128 numerator = U128{a.significand} << 63;
  const auto quotient = static_cast<std::uint64_t>(numerator / b.significand);
  const auto remainder = static_cast<std::uint64_t>(numerator - U128{quotient} * b.significand);
  const U128 scaled = U128{remainder} << 64;
  const auto more = static_cast<std::uint64_t>(scaled / b.significand);
  const bool left = scaled - U128{more} * b.significand != 0;
  const U128 m = (U128{quotient} << 64) | more | left;
  return RoundPack(negative, a.exponent - b.exponent, m);
}

std::partial_ordering operator<=>(TSoftExtended A, TSoftExtended B)
{
  if (A.IsNan() || B.IsNan())
    return std::partial_ordering::unordered;
  if (IsZero(A) && IsZero(B))
    return std::partial_ordering::equivalent;
  // The format orders as sign and magnitude: exponent, then significand.
  const auto magnitude = [](TSoftExtended X) {
    return (U128{static_cast<std::uint64_t>(BiasedExponent(X))} << 64) | X.Significand();
  };
  const bool negativeA = Sign(A) && !IsZero(A), negativeB = Sign(B) && !IsZero(B);
  if (negativeA != negativeB)
    return negativeA ? std::partial_ordering::less : std::partial_ordering::greater;
  const U128 a = magnitude(A), b = magnitude(B);
  if (a == b)
    return std::partial_ordering::equivalent;
  return (a < b) != negativeA ? std::partial_ordering::less : std::partial_ordering::greater;
}

TSoftExtended Sqrt(TSoftExtended X)
{
  if (X.IsNan())
    return Quiet(X);
  if (IsZero(X))
    return X;
  if (Sign(X))
    return Indefinite;
  if (IsInfinity(X))
    return X;
  TUnpacked u = Unpack(X);
  // An even power of two out, so that the root of what is left has its integer bit
  // at 63: the radicand then has 127 or 128 bits.
  U128 radicand = U128{u.significand} << 64;
  if (u.exponent & 1) {
    --u.exponent;
  } else {
    radicand >>= 1;
  }
  // The root's 64 bits: the double's root (good to about 2^11, and kept below 2^64),
  // one Newton step, and the last unit put right.
  constexpr double belowTwoTo64 = 18446744073709549568.0;
  auto root = static_cast<std::uint64_t>(std::min(std::sqrt(static_cast<double>(radicand)), belowTwoTo64));
  root = static_cast<std::uint64_t>((U128{root} + radicand / root) / 2);
  while (U128{root} * root > radicand)
    --root;
  while (root != UINT64_MAX && U128{root + 1} * (root + 1) <= radicand)
    ++root;
  // What is left gives the next bit: (r + 1/2)^2 is r^2 + r + 1/4, so the root is past
  // r + 1/2 exactly where more than r is left (never at it); and below it, whether
  // anything is left at all.
  const U128 remainder = radicand - U128{root} * root;
  U128 m = U128{root} << 64;
  if (remainder > root)
    m |= (U128{1} << 63) | 1;
  else
    m |= remainder != 0;
  return RoundPack(false, u.exponent / 2, m);
}

TSoftExtended Ldexp(TSoftExtended X, int N)
{
  if (X.IsNan())
    return Quiet(X);
  if (IsInfinity(X) || IsZero(X))
    return X;
  const TUnpacked u = Unpack(X);
  const long long e = static_cast<long long>(u.exponent) + N;
  if (e > MaxExponent)
    return Infinity(u.negative);
  if (e < -2 * MaxExponent)
    return Zero(u.negative);
  return RoundPack(u.negative, static_cast<int>(e), U128{u.significand} << 64);
}

TSoftExtended Frexp(TSoftExtended X, int* Exponent)
{
  *Exponent = 0;
  if (X.IsNan() || IsInfinity(X) || IsZero(X))
    return X;
  const TUnpacked u = Unpack(X);
  *Exponent = u.exponent + 1;
  return TSoftExtended::FromBits(static_cast<std::uint16_t>((u.negative ? 0x8000 : 0) | (Bias - 1)),
                                 u.significand);
}

TSoftExtended NearbyInt(TSoftExtended X)
{
  if (X.IsNan())
    return Quiet(X);
  if (IsInfinity(X) || IsZero(X))
    return X;
  const TUnpacked u = Unpack(X);
  if (u.exponent >= 63)
    return X; // no bits below the units
  if (u.exponent < -1)
    return Zero(u.negative); // below one half
  const int drop = 63 - u.exponent;
  const U128 m = u.significand;
  auto whole = static_cast<std::uint64_t>(m >> drop);
  const U128 rest = m & ((U128{1} << drop) - 1), half = U128{1} << (drop - 1);
  if (rest > half || (rest == half && (whole & 1)))
    ++whole;
  if (whole == 0)
    return Zero(u.negative);
  const TSoftExtended magnitude(whole);
  return u.negative ? -magnitude : magnitude;
}

#endif
