/*
 * Checks how long double values are rounded to a 32-bit integer and to float, which errors are
 * raised outside those ranges, and where sine and cosine give way to zero. The integer roundings
 * run from a table, while the other tests call the functions directly and reuse one float to see
 * what a failed store leaves in it. The numbers need a long double with more precision and range
 * than double, such as the x87 format.
 */
#include "row_name.h"
#include "core/floatrules.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

namespace {

struct RoundCase {
  const char* name;
  long double value;
  std::int32_t expected;
};

void PrintTo(const RoundCase& c, std::ostream* os)
{
  *os << c.name;
}

// Near 300 doubles are 2^-44 apart, about 5.7e-14, so without the L suffix 300.50000000000001
// would become the tie 300.5 and give 300, not 301.
const RoundCase RoundCases[] = {
    {"HalfToEvenDown", 300.5L, 300},
    {"HalfToEvenUp", 101.5L, 102},
    {"NegativeHalfToEven", -100.5L, -100},
    {"JustAboveHalf", 300.50000000000001L, 301},
    {"JustBelowHalf", 300.49999999999999L, 300},
    {"Largest", 2147483647.0L, 2147483647},
    {"Smallest", -2147483648.0L, -2147483647 - 1},
    {"RoundsDownIntoRange", 2147483647.4L, 2147483647},
};

class Rounding : public testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, GoesToNearestWithTiesToEven)
{
  EXPECT_EQ(Round(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Rounding, testing::ValuesIn(RoundCases), RowName);

TEST(Rounding, OutsideTheIntegerRangeRaises)
{
  // The limit applies to the rounded value: this tie goes to the even 2147483648, which no longer
  // fits, while the table's 2147483647.4 rounds down into range.
  EXPECT_THROW(Round(2147483647.5L), EInvalidOp);
  EXPECT_THROW(Round(-2147483649.0L), EInvalidOp);
  EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
}

TEST(StoreSingle, RoundsOnceToNearestEven)
{
  float f = 0;
  StoreSingle(f, 0.1L);
  EXPECT_EQ(f, 0.1f);
  // 1 + 2^-24 is a tie between 1 and 1 + 2^-23: the even neighbour is 1.
  StoreSingle(f, 1.0L + 0x1p-24L);
  EXPECT_EQ(f, 1.0f);
  // The extra 2^-60 breaks the tie upwards. Rounding to double first would lose it and give 1.
  StoreSingle(f, 1.0L + 0x1p-24L + 0x1p-60L);
  EXPECT_EQ(f, 1.0f + 0x1p-23f);
}

TEST(StoreSingle, BeyondTheFloatRangeRaisesAndKeepsTheValue)
{
  float f = 1.5f;
  // FLT_MAX plus half an ulp is the first value that rounds to infinity.
  const long double edge = static_cast<long double>(FLT_MAX) + 0x1p103L;
  EXPECT_THROW(StoreSingle(f, edge), EOverflow);
  EXPECT_THROW(StoreSingle(f, -1e39L), EOverflow);
  EXPECT_THROW(StoreSingle(f, std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
  EXPECT_EQ(f, 1.5f);
  // Long doubles are 2^64, about 1.8e19, apart here, so subtracting 1e20 does land below the edge.
  StoreSingle(f, edge - 1e20L);
  EXPECT_EQ(f, FLT_MAX);
}

TEST(StoreSingle, TooSmallBecomesSubnormalOrZeroSilently)
{
  float f = 1;
  StoreSingle(f, 0x1p-149L);
  EXPECT_EQ(f, std::numeric_limits<float>::denorm_min());
  StoreSingle(f, 0x1p-150L); // a tie with 0, which is even
  EXPECT_EQ(f, 0.0f);
  StoreSingle(f, -1e-4000L);
  EXPECT_EQ(f, 0.0f);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the sign was kept.
  EXPECT_TRUE(std::signbit(f));
}

TEST(StoreSingle, TryFormReportsWithoutRaising)
{
  float f = 2;
  EXPECT_FALSE(TryStoreSingle(f, 1e39L));
  EXPECT_EQ(f, 2.0f);
  EXPECT_TRUE(TryStoreSingle(f, 3.0L));
  EXPECT_EQ(f, 3.0f);
}

TEST(Trigonometry, IsZeroFromTwoTo63On)
{
  const long double limit = 0x1p63L;
  for (long double a : {limit, -limit, limit * 2, 3e38L, -1e4000L}) {
    EXPECT_EQ(Sin(a), 0.0L) << static_cast<double>(a);
    EXPECT_EQ(Cos(a), 0.0L) << static_cast<double>(a);
  }
  // With a 64-bit significand this is 2^63 - 0.5, the last value that still gets a real sine.
  const long double below = std::nextafter(limit, 0.0L);
  EXPECT_EQ(Sin(below), std::sin(below));
  EXPECT_EQ(Cos(0.5L), std::cos(0.5L));
  EXPECT_EQ(Sin(0.0L), 0.0L);
  EXPECT_EQ(Cos(0.0L), 1.0L);
}

TEST(Errors, CarryTheirMessages)
{
  EXPECT_STREQ(EInvalidOp().what(), "Invalid floating point operation");
  EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
}

} // namespace
