/*
 * Checks the cube's geometry as plain numbers, without drawing. RotateVertices writes the shared
 * ViewVertices, which the tests read directly or through VisibleFaces. The angles are absolute,
 * not added to those of an earlier call, so a test depends on no rotation before it. A test that
 * reads Faces calls FillFaces first, itself or through its fixture.
 */
#include "rows.h"
#include "core/cube.h"
#include "core/floatrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using rows::PrintTo;

constexpr float HalfPi = std::numbers::pi_v<float> / 2;
constexpr float TwoTo63 = 9223372036854775808.0f;

std::vector<int> VisibleFaces()
{
  std::vector<int> visible;
  for (std::size_t i = 0; i < Faces.size(); ++i)
    if (FaceIsVisible(Faces[i]))
      visible.push_back(static_cast<int>(i));
  return visible;
}

struct AngleCase {
  const char* name;
  float x, y, z;
  TVector3 corner0;
  std::vector<int> visible;
};

// YBeforeX shows the order: turning about Y first takes corner 0 to (-100, 100, 100), then X takes
// it to (-100, 100, -100). X before Y would end at (100, 100, 100).
const AngleCase AngleCases[] = {
    {"AtRest", 0, 0, 0, {100, 100, 100}, {0}},
    {"AboutY", 0, 0.5f, 0, {39.816f, 100, 135.701f}, {0, 1}},
    {"AboutX", 0.5f, 0, 0, {100, 135.701f, 39.816f}, {0, 5}},
    {"AboutZ", 0, 0, 0.5f, {135.701f, 39.816f, 100}, {0}},
    // The float nearest pi/2 lies just above it: its cosine is about -4.4e-8, which
    // tips faces that would be edge-on slightly towards or away from the viewer.
    {"YBeforeX", HalfPi, HalfPi, 0, {-100, 100, -100}, {0, 3, 5}},
    {"ZLast", HalfPi, 0, HalfPi, {100, -100, -100}, {1, 2, 5}},
    {"AllThree", 0.3f, -0.7f, 1.1f, {}, {0, 3, 5}},
};

class Rotation : public testing::TestWithParam<AngleCase> {
protected:
  void SetUp() override { FillFaces(); }
};

TEST_P(Rotation, MovesCornerZeroAndShowsTheFacingFaces)
{
  const AngleCase& c = GetParam();
  RotateVertices(c.x, c.y, c.z);
  // An all-zero corner0 means that the row gives no expected position, as in AllThree, and only
  // its visible faces are checked.
  if (c.corner0.X != 0 || c.corner0.Y != 0 || c.corner0.Z != 0) {
    EXPECT_NEAR(ViewVertices[0].X, c.corner0.X, 1e-3);
    EXPECT_NEAR(ViewVertices[0].Y, c.corner0.Y, 1e-3);
    EXPECT_NEAR(ViewVertices[0].Z, c.corner0.Z, 1e-3);
  }
  EXPECT_EQ(VisibleFaces(), c.visible);
}

INSTANTIATE_TEST_SUITE_P(Table, Rotation, testing::ValuesIn(AngleCases), RowName);

TEST(Rotation, AtRestIsExactlyTheScaledModel)
{
  // With sine 0 and cosine 1 nothing is rounded, so exact equality holds.
  RotateVertices(0, 0, 0);
  for (std::size_t i = 0; i < CubeVertices.size(); ++i) {
    EXPECT_EQ(ViewVertices[i].X, CubeVertices[i].X * 10) << i;
    EXPECT_EQ(ViewVertices[i].Y, CubeVertices[i].Y * 10) << i;
    EXPECT_EQ(ViewVertices[i].Z, CubeVertices[i].Z * 10) << i;
  }
}

TEST(Rotation, PreservesEveryCornersDistanceFromTheCentre)
{
  RotateVertices(1.25f, -2.5f, 12.0f);
  for (const TVector3& v : ViewVertices)
    EXPECT_NEAR(std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z), 100 * std::sqrt(3.0f), 1e-3);
}

TEST(Rotation, SideFacesStayEdgeOnWhileOnlyZTurns)
{
  FillFaces();
  // Even 1e15 is below 2^63, so its sine and cosine are not cut to 0 and face 0 does not collapse.
  for (float z : {0.1f, 1.0f, 2.5f, -3.0f, 1000.0f, 1e15f}) {
    RotateVertices(0, 0, z);
    EXPECT_EQ(VisibleFaces(), std::vector<int>{0}) << z;
  }
}

struct CollapseCase {
  const char* name;
  float x, y, z;
};

const CollapseCase CollapseCases[] = {
    {"ZAtTwoTo63", 0.4f, -1.2f, TwoTo63},
    {"ZAtMinusTwoTo63", 0, 0, -TwoTo63},
    {"ZFarBeyond", 2.0f, 3.0f, 3e38f},
};

class Collapse : public testing::TestWithParam<CollapseCase> {};

TEST_P(Collapse, PutsEveryCornerAtTheCentreAndDrawsNoFace)
{
  FillFaces();
  const CollapseCase& c = GetParam();
  RotateVertices(c.x, c.y, c.z);
  // Z is not checked, because a turn about Z leaves it alone: the corners may still differ in
  // depth but cover no area on the screen.
  for (const TVector3& v : ViewVertices) {
    EXPECT_EQ(v.X, 0.0f);
    EXPECT_EQ(v.Y, 0.0f);
  }
  EXPECT_TRUE(VisibleFaces().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Collapse, testing::ValuesIn(CollapseCases), RowName);

TEST(Collapse, XAtTwoTo63LinesTheCornersUpAndDrawsNoFace)
{
  FillFaces();
  RotateVertices(TwoTo63, 0, 0);
  for (const TVector3& v : ViewVertices) {
    EXPECT_EQ(v.Y, 0.0f);
    EXPECT_EQ(v.Z, 0.0f);
  }
  EXPECT_TRUE(VisibleFaces().empty());
}

TEST(Faces, ListOutwardNormalsOfTheScaledModel)
{
  FillFaces();
  RotateVertices(0, 0, 0);
  const TVector3 outward[6] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (std::size_t i = 0; i < Faces.size(); ++i) {
    ASSERT_EQ(Faces[i].size(), 4u);
    // The order of the first three corners decides the sign of the normal, so a face listed the
    // other way round fails here.
    const TVector3 n = FaceNormal(ViewVertices[static_cast<std::size_t>(Faces[i][0])],
                                  ViewVertices[static_cast<std::size_t>(Faces[i][1])],
                                  ViewVertices[static_cast<std::size_t>(Faces[i][2])]);
    EXPECT_EQ(n.X, outward[i].X) << i;
    EXPECT_EQ(n.Y, outward[i].Y) << i;
    EXPECT_EQ(n.Z, outward[i].Z) << i;
  }
}

struct PointCase {
  const char* name;
  float corner, centre;
  std::int32_t expected;
};

const PointCase PointCases[] = {
    {"HalfDownToEven", 100, 200.5f, 300},
    {"HalfUpToEven", -100, 200.5f, 100},
    {"OddWidthRight", 100, 341.5f, 442},
    {"OddWidthLeft", -100, 341.5f, 242},
    {"NegativeHalf", -100.5f, 0, -100},
    // Summed in float, 200.5 + 2^-20 would round to 200.5 and then to 200.
    {"TinyOffsetNotLostInFloat", 0.00000095367431640625f, 200.5f, 201},
};

class ScreenPoints : public testing::TestWithParam<PointCase> {};

TEST_P(ScreenPoints, RoundTheLongDoubleSumHalfToEven)
{
  const PointCase& c = GetParam();
  // The same numbers serve both axes, so the pair of checks also holds Y to being added to the
  // centre, not subtracted from it.
  EXPECT_EQ(ScreenPoint({c.corner, c.corner, 0}, c.centre, c.centre).X, c.expected);
  EXPECT_EQ(ScreenPoint({c.corner, c.corner, 0}, c.centre, c.centre).Y, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ScreenPoints, testing::ValuesIn(PointCases), RowName);

} // namespace
