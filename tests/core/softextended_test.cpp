// The software extended type beside the x87's own long double, on millions of
// random operands of every kind: the same bits out of every operation. Built where
// long double is the x87's (x86-64 and i686), where it is the oracle.

#include "core/softextended.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#if LDBL_MANT_DIG == 64

namespace {

using rows::PrintTo;

// Moves the ten bytes of the x87 encoding instead of converting a value, so NaN payloads and the
// sign of zero arrive intact: the significand in bytes 0 to 7, the sign and exponent in bytes 8
// and 9. The rest of a long double is padding, which Software, the inverse, does not read either.
long double Hardware(TSoftExtended X)
{
  long double x = 0;
  const std::uint64_t significand = X.Significand();
  const std::uint16_t signExponent = X.SignExponent();
  std::memcpy(&x, &significand, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &signExponent, 2);
  return x;
}

TSoftExtended Software(long double X)
{
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
  std::memcpy(&significand, &X, 8);
  std::memcpy(&signExponent, reinterpret_cast<const char*>(&X) + 8, 2);
  return TSoftExtended::FromBits(signExponent, significand);
}

std::string Bits(TSoftExtended X)
{
  std::ostringstream s;
  s << std::hex << X.SignExponent() << ":" << X.Significand();
  return s.str();
}

// Compares encodings, not values: -0 and +0 differ here, and a NaN matches a NaN with the same
// bits, which == on floating-point values would get wrong in both cases.
bool Same(TSoftExtended A, TSoftExtended B)
{
  return A.SignExponent() == B.SignExponent() && A.Significand() == B.Significand();
}

// Operands of every kind, each a valid encoding: any exponent; near the ends of the
// range; subnormals; zeros, infinities and NaNs; significands with few bits, whose
// sums and products fall on ties; and, paired with the one before, a neighbour of
// it, whose difference cancels.
class Operands {
public:
  explicit Operands(std::uint32_t Seed) : random(Seed) {}

  // Draws a kind, then adjusts a random sign, exponent and significand to suit it. Each return
  // also stores the operand in last, which the neighbour kind reads on the next call.
  TSoftExtended Next()
  {
    const unsigned kind = Below(16);
    const std::uint16_t sign = Below(2) ? 0x8000 : 0;
    std::uint64_t significand = random64();
    // Gives 0 to 0x7FFE. The exponent 0x7FFF belongs to infinities and NaNs, which case 3 builds
    // by itself.
    int exponent = static_cast<int>(Below(0x7FFF));
    switch (kind) {
    case 0: // near the top
      exponent = 0x7FFE - static_cast<int>(Below(70));
      break;
    case 1: // near the bottom, subnormals' results
      exponent = 1 + static_cast<int>(Below(130));
      break;
    case 2: // a subnormal
      exponent = 0;
      // A shift of 0 to 63 gives subnormals of many lengths, down to a single low bit or even
      // zero.
      significand >>= Below(64);
      break;
    case 3: { // zero, infinity or NaN
      const unsigned which = Below(4);
      if (which == 0)
        return last = TSoftExtended::FromBits(sign, 0);
      if (which == 1)
        return last = TSoftExtended::FromBits(sign | 0x7FFF, 1ULL << 63);
      // The shift by 2 leaves bits 62 and 63 clear. Setting bit 62 makes a quiet NaN; otherwise it
      // stays clear for a signalling one, and bit 0 is set so that the fraction cannot be zero,
      // which would encode infinity.
      significand = (1ULL << 63) | (random64() >> 2) | (which == 2 ? 1ULL << 62 : 1);
      return last = TSoftExtended::FromBits(sign | 0x7FFF, significand);
    }
    case 4:
    case 5: { // few bits: ties
      significand = 1ULL << 63;
      for (unsigned k = Below(4); k > 0; --k)
        significand |= 1ULL << Below(64);
      exponent = 16383 - 70 + static_cast<int>(Below(140));
      break;
    }
    case 6:
    case 7: // a neighbour of the last, for cancellation
      // A zero, subnormal, infinity or NaN has no normal exponent to stay close to, so after one
      // of those the operand is drawn around 1 instead.
      if ((last.SignExponent() & 0x7FFF) != 0 && (last.SignExponent() & 0x7FFF) != 0x7FFF) {
        exponent = (last.SignExponent() & 0x7FFF) + static_cast<int>(Below(3)) - 1;
        exponent = std::clamp(exponent, 1, 0x7FFE);
        // The shift is at least 1, so bit 63 survives. A shift of 60 changes at most the low four
        // bits: with equal exponents, the first 60 bits then cancel in a subtraction.
        significand = last.Significand() ^ (random64() >> (1 + Below(63)));
        break;
      }
      [[fallthrough]];
    case 8:
    case 9: // around 1
      exponent = 16383 - 8 + static_cast<int>(Below(16));
      break;
    default:
      break;
    }
    // The format stores its leading bit explicitly. It must be clear when the exponent is 0 and
    // set for the other exponents, or the encoding is not a valid one.
    if (exponent == 0)
      significand &= ~(1ULL << 63);
    else
      significand |= 1ULL << 63;
    return last = TSoftExtended::FromBits(static_cast<std::uint16_t>(sign | exponent), significand);
  }

  unsigned Below(unsigned N) { return static_cast<unsigned>(random() % N); }

private:
  std::uint64_t random64() { return (static_cast<std::uint64_t>(random()) << 32) | random(); }

  std::mt19937 random;
  TSoftExtended last;
};

constexpr int Pairs = 1'000'000;

struct BinaryCase {
  const char* name;
  TSoftExtended (*ours)(TSoftExtended, TSoftExtended);
  long double (*theirs)(long double, long double);
};

const BinaryCase BinaryCases[] = {
    {"Sum", [](TSoftExtended a, TSoftExtended b) { return a + b; },
     [](long double a, long double b) { return a + b; }},
    {"Difference", [](TSoftExtended a, TSoftExtended b) { return a - b; },
     [](long double a, long double b) { return a - b; }},
    {"Product", [](TSoftExtended a, TSoftExtended b) { return a * b; },
     [](long double a, long double b) { return a * b; }},
    {"Quotient", [](TSoftExtended a, TSoftExtended b) { return a / b; },
     [](long double a, long double b) { return a / b; }},
};

class Binary : public testing::TestWithParam<BinaryCase> {};

TEST_P(Binary, GivesTheX87sBits)
{
  // The seed is fixed, so the four operations meet the same operands and a failure can be
  // repeated.
  const BinaryCase& c = GetParam();
  Operands operands(20270101);
  int failures = 0;
  // Failures do not end the test at once, so a few examples are shown, but five are enough to stop
  // a broken operation from flooding the log.
  for (int n = 0; n < Pairs && failures < 5; ++n) {
    // The declarators are evaluated in order, a before b, so b can be the neighbour of a. Calling
    // Next twice among a function's arguments would not guarantee that.
    const TSoftExtended a = operands.Next(), b = operands.Next();
    const TSoftExtended ours = c.ours(a, b);
    const TSoftExtended theirs = Software(c.theirs(Hardware(a), Hardware(b)));
    if (!Same(ours, theirs)) {
      ++failures;
      ADD_FAILURE() << Bits(a) << " and " << Bits(b) << ": ours " << Bits(ours) << ", the x87's "
                    << Bits(theirs);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Binary, testing::ValuesIn(BinaryCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SoftExtended, ComparisonsAreTheX87s)
{
  Operands operands(5);
  for (int n = 0; n < Pairs; ++n) {
    // Two random operands are rarely equal, so every seventh pair compares a with itself. That
    // includes NaNs, which must not equal themselves.
    const TSoftExtended a = operands.Next(), b = n % 7 == 0 ? a : operands.Next();
    const long double x = Hardware(a), y = Hardware(b);
    // The operators are checked one by one because none follows from another: with a NaN all four
    // are false, so a <= b is not the negation of a > b.
    ASSERT_EQ(a < b, x < y) << Bits(a) << " < " << Bits(b);
    ASSERT_EQ(a == b, x == y) << Bits(a) << " == " << Bits(b);
    ASSERT_EQ(a > b, x > y) << Bits(a) << " > " << Bits(b);
    ASSERT_EQ(a <= b, x <= y) << Bits(a) << " <= " << Bits(b);
  }
}

TEST(SoftExtended, SquareRootsAreTheX87s)
{
  Operands operands(11);
  for (int n = 0; n < Pairs; ++n) {
    const TSoftExtended a = operands.Next();
    const TSoftExtended theirs = Software(std::sqrt(Hardware(a)));
    ASSERT_TRUE(Same(Sqrt(a), theirs))
        << Bits(a) << ": ours " << Bits(Sqrt(a)) << ", the x87's " << Bits(theirs);
  }
}

// Each store to a float or a double: rounded once, subnormals, overflow and NaNs as
// the x87 stores them.
TEST(SoftExtended, NarrowingIsTheX87s)
{
  Operands operands(13);
  for (int n = 0; n < Pairs; ++n) {
    // On even rounds a normal operand keeps its sign and significand but gets an exponent from
    // -1100 to 1099, a little past both ends of the double's range, 2^-1074 to 2^1024. Subnormals
    // are left alone, since their clear leading bit would be invalid with a nonzero exponent.
    TSoftExtended a = operands.Next();
    // Most of them where a float or a double can hold them, or nearly.
    if (n % 2 == 0 && (a.SignExponent() & 0x7FFF) != 0x7FFF && (a.SignExponent() & 0x7FFF) != 0)
      a = TSoftExtended::FromBits(
          static_cast<std::uint16_t>((a.SignExponent() & 0x8000) |
                                     (16383 - 1100 + static_cast<int>(operands.Below(2200)))),
          a.Significand());
    const long double x = Hardware(a);
    const auto f = static_cast<float>(a), g = static_cast<float>(x);
    // Compared as bytes, because == would reject equal NaNs and accept a zero of the wrong sign.
    ASSERT_EQ(std::memcmp(&f, &g, sizeof f), 0)
        << Bits(a) << " as a float: ours " << f << ", the x87's " << g;
    const auto d = static_cast<double>(a), e = static_cast<double>(x);
    ASSERT_EQ(std::memcmp(&d, &e, sizeof d), 0)
        << Bits(a) << " as a double: ours " << d << ", the x87's " << e;
  }
}

TEST(SoftExtended, WideningAndIntegersAreExact)
{
  std::mt19937_64 random(17);
  for (int n = 0; n < Pairs; ++n) {
    const std::uint64_t bits = random();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    const TSoftExtended ours(d), theirs = Software(static_cast<long double>(d));
    ASSERT_TRUE(Same(ours, theirs) || (std::isnan(d) && ours.IsNan())) << d;
    float f = 0;
    const auto low = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &low, sizeof f);
    ASSERT_TRUE(Same(TSoftExtended(f), Software(static_cast<long double>(f))) || std::isnan(f)) << f;
    // The shift of 0 to 63 varies the integer's length; without it nearly all would be close to 64
    // bits long.
    const auto i = static_cast<std::int64_t>(bits >> (bits % 64));
    ASSERT_TRUE(Same(TSoftExtended(i), Software(static_cast<long double>(i)))) << i;
    ASSERT_TRUE(Same(TSoftExtended(-i), Software(static_cast<long double>(-i)))) << -i;
    // Back to an integer, towards zero, where it is in range.
    const long double x = static_cast<long double>(d);
    // Beyond this range the hardware conversion is undefined in C++. A NaN fails the comparison
    // and is skipped too.
    if (std::fabs(x) < 0x1p63L) {
      ASSERT_EQ(static_cast<std::int64_t>(TSoftExtended(d)), static_cast<std::int64_t>(x)) << d;
    }
  }
}

TEST(SoftExtended, PowersOfTwoAreTheX87s)
{
  Operands operands(19);
  for (int n = 0; n < Pairs; ++n) {
    const TSoftExtended a = operands.Next();
    // From -35000 to 34999. The format spans 2^-16445 to 2^16384, under 33000 powers of two, so
    // even the largest value can be scaled to zero and the smallest subnormal to infinity.
    const int power = static_cast<int>(operands.Below(70000)) - 35000;
    const TSoftExtended theirs = Software(std::ldexp(Hardware(a), power));
    ASSERT_TRUE(Same(Ldexp(a, power), theirs)) << Bits(a) << " times 2^" << power << ": ours "
                                               << Bits(Ldexp(a, power)) << ", the x87's " << Bits(theirs);
    int ours = 0, their = 0;
    const TSoftExtended fraction = Frexp(a, &ours);
    const long double hardware = std::frexp(Hardware(a), &their);
    ASSERT_TRUE(Same(fraction, Software(hardware)) || a.IsNan()) << Bits(a);
    // The C library leaves the exponent unspecified for infinities and NaNs, so it is compared for
    // finite operands alone.
    if (std::isfinite(Hardware(a))) {
      ASSERT_EQ(ours, their) << Bits(a);
    }
  }
}

TEST(SoftExtended, RoundingToIntegersIsTheX87s)
{
  Operands operands(23);
  for (int n = 0; n < Pairs; ++n) {
    // On even rounds a normal operand gets an exponent from -3 to 64; from 63 up it is already
    // whole. Every fourth round also keeps just the top 0 to 63 significand bits, restoring the
    // leading one, which makes exact ties likely: exponent -1 with no other bit is 0.5, which goes
    // to the even 0.
    TSoftExtended a = operands.Next();
    // Most of them where bits lie below the units, halves among them.
    if (n % 2 == 0 && (a.SignExponent() & 0x7FFF) != 0x7FFF && (a.SignExponent() & 0x7FFF) != 0)
      a = TSoftExtended::FromBits(
          static_cast<std::uint16_t>((a.SignExponent() & 0x8000) |
                                     (16383 - 3 + static_cast<int>(operands.Below(68)))),
          n % 4 == 0 ? (a.Significand() & ~(~0ULL >> operands.Below(64))) | 1ULL << 63 : a.Significand());
    const TSoftExtended theirs = Software(std::nearbyint(Hardware(a)));
    ASSERT_TRUE(Same(NearbyInt(a), theirs))
        << Bits(a) << ": ours " << Bits(NearbyInt(a)) << ", the x87's " << Bits(theirs);
  }
}

} // namespace

#endif
