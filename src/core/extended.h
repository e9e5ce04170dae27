#pragma once

// The type of every intermediate result: the x87's 80-bit extended format. Where long
// double is that format (x86-64 and i686) it is long double, in hardware; elsewhere
// (the browser's wasm, whose long double is 128 bits wide and so rounds elsewhere) it
// is the same format in software. The functions below are the ones the program's
// numbers use, with the same meaning for both.

#include <cfloat>
#include <cstdint>

#if LDBL_MANT_DIG == 64

#include <cmath>
#include <cstring>

using TExtended = long double;

inline TExtended Fabs(TExtended X)
{
  return std::fabs(X);
}

inline TExtended Sqrt(TExtended X)
{
  return std::sqrt(X);
}

// The nearest integer, an exact half to the even one (the program never leaves the
// default rounding mode).
inline TExtended NearbyInt(TExtended X)
{
  return std::nearbyint(X);
}

// X times 2 to the N, rounded once.
inline TExtended Ldexp(TExtended X, int N)
{
  return std::ldexp(X, N);
}

inline bool IsNan(TExtended X)
{
  return std::isnan(X);
}

inline bool IsInf(TExtended X)
{
  return std::isinf(X);
}

// The value of the format's bits: the sign and biased exponent, and the significand
// with its integer bit.
inline TExtended ExtendedFromBits(std::uint16_t SignExponent, std::uint64_t Significand)
{
  TExtended value = 0;
  std::memcpy(&value, &Significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &SignExponent, 2);
  return value;
}

#else

#include "core/softextended.h"

using TExtended = TSoftExtended;

inline TExtended ExtendedFromBits(std::uint16_t SignExponent, std::uint64_t Significand)
{
  return TSoftExtended::FromBits(SignExponent, Significand);
}

#endif
