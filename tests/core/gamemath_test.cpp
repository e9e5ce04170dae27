/*
 * Checks the vector functions for exact results, with no tolerance. Simple cases sit in a table
 * whose rows carry a small function to call and the vector it must return; one parametrized test
 * runs them and prints both vectors on a mismatch. Separate tests cover lengths, the single
 * rounding of a cross product and the floating-point flags.
 */
#include "rows.h"
#include "core/gamemath.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <string>

namespace {

using rows::PrintTo;

// Equality by value: 0 and -0 match, so rows need not care about a zero's sign, while a NaN
// matches nothing and fails.
bool Same(TVector3 a, TVector3 b)
{
  return a.X == b.X && a.Y == b.Y && a.Z == b.Z;
}

// Nine significant digits tell any two different floats apart, so a mismatch in the last bit shows
// in the message.
std::string Show(TVector3 v)
{
  char text[96];
  std::snprintf(text, sizeof text, "(%.9g, %.9g, %.9g)", double{v.X}, double{v.Y}, double{v.Z});
  return text;
}

struct VecCase {
  const char* name;
  TVector3 (*op)();
  TVector3 expected;
};

// clang-format off: one row a line, each with its own small function.
const VecCase VecCases[] = {
    {"SubOfItselfIsZero",
     [] {
       return VecSub({1.5f, -2, 3}, {1.5f, -2, 3});
     },
     {0, 0, 0}},
    {"SubComponentwise",
     [] {
       return VecSub({1, 2, 3}, {4, 6, 8});
     },
     {-3, -4, -5}},
    {"CrossXY",
     [] {
       return VecCross({1, 0, 0}, {0, 1, 0});
     },
     {0, 0, 1}},
    {"CrossYZ",
     [] {
       return VecCross({0, 1, 0}, {0, 0, 1});
     },
     {1, 0, 0}},
    {"CrossZX",
     [] {
       return VecCross({0, 0, 1}, {1, 0, 0});
     },
     {0, 1, 0}},
    {"CrossSwappedNegates",
     [] {
       return VecCross({0, 1, 0}, {1, 0, 0});
     },
     {0, 0, -1}},
    {"CrossGeneral",
     [] {
       return VecCross({2, 3, 4}, {5, 6, 7});
     },
     {-3, 6, -3}},
    {"NormalizeNegativeZ",
     [] {
       return VecNormalize({0, 0, -5});
     },
     {0, 0, -1}},
    {"NormalizeThreeFour",
     [] {
       // The length is 5, and 3/5 and 4/5 must round to the same floats as the literals.
       return VecNormalize({3, 4, 0});
     },
     {0.6f, 0.8f, 0}},
    {"NormalizeZeroIsZero",
     [] {
       return VecNormalize({0, 0, 0});
     },
     {0, 0, 0}},
    {"FaceNormalTowardsViewer",
     [] {
       // With P2 - P0 = (-200, -200, 0) and P1 - P0 = (0, -200, 0), their cross product has Z =
       // 40000, which normalizes to 1. Swapping the last two points, as in the next row, turns the
       // normal round.
       return FaceNormal({100, 100, 100}, {100, -100, 100}, {-100, -100, 100});
     },
     {0, 0, 1}},
    {"FaceNormalSwappedAway",
     [] {
       return FaceNormal({100, 100, 100}, {-100, -100, 100}, {100, -100, 100});
     },
     {0, 0, -1}},
    {"FaceNormalCollinearIsZero",
     [] {
       return FaceNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
     },
     {0, 0, 0}},
    {"FaceNormalCoincidentIsZero",
     [] {
       return FaceNormal({7, 7, 7}, {7, 7, 7}, {7, 7, 7});
     },
     {0, 0, 0}},
};
// clang-format on

class VectorOps : public testing::TestWithParam<VecCase> {};

TEST_P(VectorOps, GivesExactResult)
{
  const TVector3 got = GetParam().op();
  EXPECT_TRUE(Same(got, GetParam().expected)) << Show(got) << " expected " << Show(GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, VectorOps, testing::ValuesIn(VecCases), RowName);

TEST(VecLength, IsTheRoundedEuclideanLength)
{
  EXPECT_EQ(VecLength({3, 4, 12}), 13.0f);
  EXPECT_EQ(VecLength({0, 0, 0}), 0.0f);
  EXPECT_EQ(VecLength({-1, 0, 0}), 1.0f);
  // sqrt(2) computed in long double and rounded once.
  EXPECT_EQ(VecLength({1, 1, 0}), 1.41421356f);
}

TEST(VecCross, DifferenceOfProductsIsRoundedOnce)
{
  // Each product needs 48 bits; rounded to float first, the difference would be
  // 67108864 and 33554432.
  const TVector3 a = VecCross({16777215.0f, 16777213.0f, 0}, {16777213.0f, 16777215.0f, 0});
  EXPECT_EQ(a.Z, 67108856.0f);
  const TVector3 b = VecCross({16777215.0f, 16777214.0f, 0}, {16777214.0f, 16777215.0f, 0});
  // The exact difference, 33554429, is odd and floats here are 2 apart, so the result and the
  // literal both round to 33554428.
  EXPECT_EQ(b.Z, 33554429.0f);
}

TEST(FaceNormal, OfCollinearPointsRaisesNoFloatingPointFlag)
{
  // The flags are sticky: one left by earlier code would otherwise be blamed on FaceNormal.
  std::feclearexcept(FE_ALL_EXCEPT);
  const TVector3 n = FaceNormal({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
#if defined(FE_DIVBYZERO) // wasm has no floating-point flags; the zero normal is checked there too
  EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID));
#endif
  EXPECT_EQ(n.Z, 0.0f);
}

} // namespace
