/*
 * Checks how extended values become integers and floats, and what the sine and cosine give for
 * zero, ordinary and huge angles. Several inputs are built in TExtended with a term too small for
 * a double to hold, so a detour through double would change the answer. Rounding runs from a
 * table, while the store tests reuse one float across several calls, so their order matters: a
 * refused store must leave what the call before it wrote. The trigonometry is held against a fixed
 * cut-off, the standard library and recorded bit patterns.
 */
#include "rows.h"
#include "core/bitsas.h"
#include "core/floatrules.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cmath>
#include <limits>
#include <string>

namespace {

using rows::PrintTo;

struct RoundCase {
  const char* name;
  TExtended value;
  std::int32_t expected;
};

// The 2^-50 terms leave the tie at 300.5 only in extended precision: doubles near 300 are 2^-44
// apart, so there the sum would fall back to 300.5 and JustAboveHalf would give 300. The smallest
// integer is written as a difference because 2147483648 does not fit an int.
const RoundCase RoundCases[] = {
    {"HalfToEvenDown", 300.5, 300},
    {"HalfToEvenUp", 101.5, 102},
    {"NegativeHalfToEven", -100.5, -100},
    {"JustAboveHalf", TExtended(300.5) + TExtended(0x1p-50), 301},
    {"JustBelowHalf", TExtended(300.5) - TExtended(0x1p-50), 300},
    {"Largest", 2147483647.0, 2147483647},
    {"Smallest", -2147483648.0, -2147483647 - 1},
    {"RoundsDownIntoRange", 2147483647.4, 2147483647},
};

class Rounding : public testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, GoesToNearestWithTiesToEven)
{
  EXPECT_EQ(Round(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Rounding, testing::ValuesIn(RoundCases), RowName);

TEST(Rounding, OutsideTheIntegerRangeRaises)
{
  // A tie whose even neighbour is 2147483648, one past the largest integer; 2147483647.4 in the
  // table still rounds back into range.
  EXPECT_THROW(Round(2147483647.5), EInvalidOp);
  EXPECT_THROW(Round(-2147483649.0), EInvalidOp);
  EXPECT_THROW(Round(std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
}

TEST(StoreSingle, RoundsOnceToNearestEven)
{
  float f = 0;
  StoreSingle(f, TExtended(1) / TExtended(10));
  EXPECT_EQ(f, 0.1f);
  // 1 + 2^-24 is a tie between 1 and 1 + 2^-23: the even neighbour is 1.
  StoreSingle(f, 1.0 + 0x1p-24);
  EXPECT_EQ(f, 1.0f);
  // Just above the tie, so it rounds up. Through a double first, the 2^-60 would be lost and the
  // tie would give 1.
  StoreSingle(f, TExtended(1.0 + 0x1p-24) + TExtended(0x1p-60));
  EXPECT_EQ(f, 1.0f + 0x1p-23f);
}

TEST(StoreSingle, BeyondTheFloatRangeRaisesAndKeepsTheValue)
{
  float f = 1.5f;
  // FLT_MAX plus half an ulp is the first value that rounds to infinity.
  const TExtended edge = TExtended(FLT_MAX) + TExtended(0x1p103);
  // FLT_MAX is 2^128 - 2^104, so the edge is 2^128 - 2^103: a tie whose even neighbour, 2^128, no
  // float can hold.
  EXPECT_THROW(StoreSingle(f, edge), EOverflow);
  EXPECT_THROW(StoreSingle(f, -1e39), EOverflow);
  EXPECT_THROW(StoreSingle(f, std::numeric_limits<double>::quiet_NaN()), EInvalidOp);
  // One check for the three refused stores above: each must have left f alone.
  EXPECT_EQ(f, 1.5f);
  // Doubles of this size are 2^75 apart, about 3.8e22, so only extended arithmetic can tell this
  // value from the edge.
  StoreSingle(f, edge - TExtended(1e20));
  EXPECT_EQ(f, FLT_MAX);
}

TEST(StoreSingle, TooSmallBecomesSubnormalOrZeroSilently)
{
  float f = 1;
  StoreSingle(f, 0x1p-149);
  EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());
  StoreSingle(f, 0x1p-150); // a tie with 0, which is even
  EXPECT_EQ(f, 0.0f);
  // Nonzero as an extended value, though far below a double's range. The sign needs its own check,
  // since -0.0f equals 0.0f.
  StoreSingle(f, Ldexp(TExtended(-1), -13300));
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(std::signbit(f));
}

TEST(StoreSingle, TryFormReportsWithoutRaising)
{
  float f = 2;
  EXPECT_FALSE(TryStoreSingle(f, 1e39));
  EXPECT_EQ(f, 2.0f);
  EXPECT_TRUE(TryStoreSingle(f, 3.0));
  EXPECT_EQ(f, 3.0f);
}

TEST(Trigonometry, IsZeroFromTwoTo63On)
{
  const TExtended limit = 0x1p63;
  for (const TExtended a :
       {limit, -limit, limit * TExtended(2), TExtended(3e38), Ldexp(TExtended(-1), 13300)}) {
    EXPECT_EQ(Sin(a), TExtended(0)) << static_cast<double>(a);
    EXPECT_EQ(Cos(a), TExtended(0)) << static_cast<double>(a);
  }
  // The largest extended value below the limit: 2^63 less one unit of its last place.
  const TExtended below = limit - TExtended(0.5);
  // Not zero yet: the cut-off starts at 2^63 itself, not a step earlier.
  EXPECT_NE(Sin(below), TExtended(0));
  EXPECT_NE(Cos(below), TExtended(0));
#if LDBL_MANT_DIG == 64
#if defined(_WIN32)
  // There the sine is our own, exact but for the long double's last place.
  EXPECT_LE(std::fabs(Sin(below) - std::sin(below)),
            std::fabs(std::nextafter(std::sin(below), 1.0L) - std::sin(below)));
#else
  EXPECT_EQ(Sin(below), std::sin(below));
#endif
  EXPECT_EQ(Cos(0.5L), std::cos(0.5L));
#endif
  EXPECT_EQ(Sin(TExtended(0)), TExtended(0));
  EXPECT_EQ(Cos(TExtended(0)), TExtended(1));
}

// Float angles far from 0, as the program's grow, with the float sine and cosine that
// the rotation takes, as glibc gives them: the same on every platform.
TEST(Trigonometry, LargeFloatAnglesGiveTheSameFloatsEverywhere)
{
  struct Row {
    std::uint32_t angle, sine, cosine;
  };
  const Row rows[] = {
      {0x46071024, 0xBF7F9574, 0xBD6977FC}, // 8644.04
      {0xDAEA68F4, 0xBF7388F3, 0x3E9DD1B5}, // -3.29903e+16
      {0x462E8EEE, 0x3E6865CF, 0x3F7951EB}, // 11171.7
      {0xDC7D5E74, 0xBF3000A7, 0xBF39E69A}, // -2.85268e+17
      {0x4E8B7F41, 0xBF7057B7, 0x3EB04FB0}, // 1.17019e+09
      {0xD2B2C844, 0x3EC15791, 0x3F6D0BBA}, // -3.83932e+11
      {0x57AD5465, 0x3F1C4EEE, 0x3F4ABD91}, // 3.81156e+14
      {0xCFBE4A28, 0xBEEE8730, 0xBF62858F}, // -6.38506e+09
      {0x48FED338, 0x3EBD24B9, 0x3F6DE421}, // 521882
      {0xC56775C6, 0xBF0BA11E, 0xBF569189}, // -3703.36
      {0x42532178, 0x3F15A88D, 0xBF4FB2A1}, // 52.7827
      {0xD6E8E47C, 0x3F1C1668, 0xBF4AE918}, // -1.28034e+14
      {0x4D1F0B90, 0x3F18ADC3, 0x3F4D7CDA}, // 1.66771e+08
      {0xC461D6F6, 0x3F7D177D, 0x3E19E98C}, // -903.359
      {0x5B0E31FF, 0xBF697F58, 0xBED1E77D}, // 4.00244e+16
      {0xC81A21BE, 0x3EF36883, 0xBF61385A}, // -157831
      {0x4C8F3E84, 0xBF7FA014, 0x3D5D8883}, // 7.51012e+07
      {0xC8F05F20, 0x3E904363, 0x3F75A0B9}, // -492281
      {0x534307CA, 0xBF5C59FD, 0x3F024FDD}, // 8.37649e+11
      {0xD1BEFE50, 0x3E8A9424, 0x3F7671D8}, // -1.02539e+11
      {0x525DADF4, 0xBF7D2ED1, 0x3E177ED2}, // 2.38027e+11
      {0xC781DDC8, 0xBE796255, 0xBF784AC8}, // -66491.6
      {0x480BF352, 0x3F2EA79B, 0xBF3B2AEC}, // 143309
      {0xC769CC88, 0x3F633611, 0x3EEBE3F1}, // -59852.5
  };
  for (const Row& r : rows) {
    const float angle = BitsAs<float>(r.angle);
    // Compared as bits, so a difference in the last place of the float fails too.
    EXPECT_EQ(BitsAs<std::uint32_t>(static_cast<float>(Sin(angle))), r.sine) << angle;
    EXPECT_EQ(BitsAs<std::uint32_t>(static_cast<float>(Cos(angle))), r.cosine) << angle;
  }
}

TEST(Errors, CarryTheirMessages)
{
  EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
  EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
}

} // namespace
