#pragma once

// The x87's 80-bit extended format in software, for where long double is not it (a
// browser's wasm has IEEE binary128): a sign, a 15-bit exponent and a 64-bit
// significand whose integer bit is explicit, each operation rounded once to nearest,
// ties to even, as the x87 does at its default precision. The same bits as the x87
// gives, for every operand: zeros, subnormals, infinities and NaNs included. Built
// where the compiler has 128-bit integers (not for 32-bit x86, whose long double is
// the x87's).

#include <compare>
#include <cstdint>

class TSoftExtended {
public:
  constexpr TSoftExtended() = default;
  TSoftExtended(float Value);
  TSoftExtended(double Value);
  TSoftExtended(int Value) : TSoftExtended(static_cast<std::int64_t>(Value)) {}
  TSoftExtended(std::int64_t Value);
  TSoftExtended(std::uint64_t Value);

  static constexpr TSoftExtended FromBits(std::uint16_t SignExponent, std::uint64_t Significand)
  {
    TSoftExtended x;
    x.signExponent = SignExponent;
    x.significand = Significand;
    return x;
  }
  std::uint16_t SignExponent() const { return signExponent; }
  std::uint64_t Significand() const { return significand; }

  // Rounded once, to nearest, ties to even.
  explicit operator float() const;
  explicit operator double() const;
  // Towards zero, as a C++ conversion is; out of range, the x87's integer indefinite.
  explicit operator std::int64_t() const;

  friend TSoftExtended operator+(TSoftExtended A, TSoftExtended B);
  friend TSoftExtended operator-(TSoftExtended A, TSoftExtended B);
  friend TSoftExtended operator*(TSoftExtended A, TSoftExtended B);
  friend TSoftExtended operator/(TSoftExtended A, TSoftExtended B);
  friend TSoftExtended operator-(TSoftExtended A) { return FromBits(A.signExponent ^ 0x8000, A.significand); }
  TSoftExtended& operator+=(TSoftExtended B) { return *this = *this + B; }
  TSoftExtended& operator-=(TSoftExtended B) { return *this = *this - B; }
  TSoftExtended& operator*=(TSoftExtended B) { return *this = *this * B; }
  TSoftExtended& operator/=(TSoftExtended B) { return *this = *this / B; }

  // Unordered where either is a NaN; -0 equals +0.
  friend std::partial_ordering operator<=>(TSoftExtended A, TSoftExtended B);
  friend bool operator==(TSoftExtended A, TSoftExtended B) { return (A <=> B) == 0; }

  friend TSoftExtended Sqrt(TSoftExtended X);
  friend TSoftExtended Fabs(TSoftExtended X) { return FromBits(X.signExponent & 0x7FFF, X.significand); }
  // X times 2 to the N, rounded once.
  friend TSoftExtended Ldexp(TSoftExtended X, int N);
  // The fraction in [0.5, 1) and the power of two; zeros, infinities and NaNs as they
  // are, with 0.
  friend TSoftExtended Frexp(TSoftExtended X, int* Exponent);
  // The nearest integer, an exact half to the even one, as the x87 rounds by default.
  friend TSoftExtended NearbyInt(TSoftExtended X);
  friend bool IsNan(TSoftExtended X) { return X.IsNan(); }
  friend bool IsInf(TSoftExtended X) { return (X.signExponent & 0x7FFF) == 0x7FFF && !X.IsNan(); }

  bool IsNan() const { return (signExponent & 0x7FFF) == 0x7FFF && (significand << 1) != 0; }

private:
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
};
