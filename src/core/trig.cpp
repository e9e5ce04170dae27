#include "trig.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

using Word = std::uint32_t;

// 2/pi: 320 bits after the binary point, most significant word first.
constexpr std::array<Word, 10> TwoOverPi = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
                                            0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0};
// pi/2: its integer 1, then 160 bits after the binary point.
constexpr std::array<Word, 6> HalfPi = {0x00000001, 0x921FB544, 0x42D18469,
                                        0x898CC517, 0x01B839A2, 0x52049C11};

constexpr long double QuarterPi = 0.785398163397448309615660845819875721L;

// A fixed-width natural number, least significant word first.
template <std::size_t N>
using Fixed = std::array<Word, N>;

// A x B, where both are given most significant word first.
template <std::size_t A, std::size_t B>
Fixed<A + B> Multiply(const std::array<Word, A>& X, const std::array<Word, B>& Y)
{
  Fixed<A + B> out{};
  for (std::size_t i = 0; i < A; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = B; j-- > 0;) { // from the least significant word up
      const std::size_t at = (A - 1 - i) + (B - 1 - j);
      const std::uint64_t v = std::uint64_t{X[i]} * Y[j] + out[at] + carry;
      out[at] = static_cast<Word>(v);
      carry = v >> 32;
    }
    for (std::size_t at = (A - 1 - i) + B; carry && at < A + B; ++at) {
      const std::uint64_t v = std::uint64_t{out[at]} + carry;
      out[at] = static_cast<Word>(v);
      carry = v >> 32;
    }
  }
  return out;
}

template <std::size_t N>
bool BitOf(const Fixed<N>& V, int Index)
{
  return Index >= 0 && static_cast<std::size_t>(Index) < N * 32 &&
         ((V[static_cast<std::size_t>(Index) / 32] >> (Index % 32)) & 1u);
}

// Count bits from Index downwards (most significant first), as words, most
// significant first.
template <std::size_t Words, std::size_t N>
std::array<Word, Words> BitsFrom(const Fixed<N>& V, int Index)
{
  std::array<Word, Words> out{};
  for (std::size_t k = 0; k < Words * 32; ++k)
    if (BitOf(V, Index - static_cast<int>(k)))
      out[k / 32] |= 1u << (31 - k % 32);
  return out;
}

struct Reduced {
  int quadrant;   // the multiple of pi/2 taken away, modulo 4
  long double hi; // what is left, hi + lo, |hi + lo| <= pi/4
  long double lo;
};

Reduced Reduce(long double X)
{
  // |X| = M x 2^E, M the 64-bit significand.
  int e = 0;
  const long double m = std::frexp(std::fabs(X), &e);
  const auto M = static_cast<std::uint64_t>(std::ldexp(m, 64));
  const int E = e - 64;
  const std::array<Word, 2> significand = {static_cast<Word>(M >> 32), static_cast<Word>(M)};
  // |X| x 2/pi = P x 2^(E - 320): its binary point lies at bit 320 - E of P.
  const Fixed<12> P = Multiply(significand, TwoOverPi);
  const int point = 320 - E;
  int quadrant = (BitOf(P, point + 1) ? 2 : 0) + (BitOf(P, point) ? 1 : 0);
  std::array<Word, 4> fraction = BitsFrom<4>(P, point - 1);
  bool negative = false;
  if (fraction[0] >> 31) {
    // Above one half: the next multiple is nearer, and the rest is negative.
    quadrant = (quadrant + 1) % 4;
    negative = true;
    std::uint64_t borrow = 1;
    for (std::size_t i = 4; i-- > 0;) {
      const std::uint64_t v = std::uint64_t{static_cast<Word>(~fraction[i])} + borrow;
      fraction[i] = static_cast<Word>(v);
      borrow = v >> 32;
    }
  }
  // The rest times pi/2, as R x 2^-288.
  const Fixed<10> R = Multiply(fraction, HalfPi);
  int top = 10 * 32 - 1;
  while (top >= 0 && !BitOf(R, top))
    --top;
  if (top < 0)
    return {quadrant, 0.0L, 0.0L};
  const std::array<Word, 4> bits = BitsFrom<4>(R, top);
  const std::uint64_t high = (std::uint64_t{bits[0]} << 32) | bits[1];
  const std::uint64_t low = (std::uint64_t{bits[2]} << 32) | bits[3];
  long double hi = std::ldexp(static_cast<long double>(high), top - 63 - 288);
  long double lo = std::ldexp(static_cast<long double>(low), top - 127 - 288);
  if (negative) {
    hi = -hi;
    lo = -lo;
  }
  return {quadrant, hi, lo};
}

long double SinOf(const Reduced& R)
{
  return std::sin(R.hi) + R.lo * std::cos(R.hi);
}

long double CosOf(const Reduced& R)
{
  return std::cos(R.hi) - R.lo * std::sin(R.hi);
}

} // namespace

long double ReducedSin(long double X)
{
  if (!(std::fabs(X) > QuarterPi))
    return std::sin(X);
  const Reduced r = Reduce(X);
  const long double s = r.quadrant == 0   ? SinOf(r)
                        : r.quadrant == 1 ? CosOf(r)
                        : r.quadrant == 2 ? -SinOf(r)
                                          : -CosOf(r);
  return X < 0 ? -s : s;
}

long double ReducedCos(long double X)
{
  if (!(std::fabs(X) > QuarterPi))
    return std::cos(X);
  const Reduced r = Reduce(X);
  return r.quadrant == 0 ? CosOf(r) : r.quadrant == 1 ? -SinOf(r) : r.quadrant == 2 ? -CosOf(r) : SinOf(r);
}
