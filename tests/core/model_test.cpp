// The rotation and the face normals against the rules written out once more, with
// every stored value forced through memory: a float the compiler keeps in a wider
// register (as 32-bit x87 code may) shows as a difference in the last bits, and
// near edge-on as a face that comes and goes.

#include "core/bitsas.h"
#include "core/cube.h"
#include "core/floatrules.h"

#include "near_edge_on.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

using rows::PrintTo;

using L = TExtended;

// A store into a float: what is read back has been rounded, whatever the compiler.
float Stored(L Value)
{
  volatile float stored = static_cast<float>(Value);
  return stored;
}

TVector3 ModelSub(TVector3 A, TVector3 B)
{
  return {Stored(L{A.X} - L{B.X}), Stored(L{A.Y} - L{B.Y}), Stored(L{A.Z} - L{B.Z})};
}

TVector3 ModelCross(TVector3 A, TVector3 B)
{
  return {Stored(L{A.Y} * L{B.Z} - L{A.Z} * L{B.Y}), Stored(L{A.Z} * L{B.X} - L{A.X} * L{B.Z}),
          Stored(L{A.X} * L{B.Y} - L{A.Y} * L{B.X})};
}

TVector3 ModelFaceNormal(TVector3 P0, TVector3 P1, TVector3 P2)
{
  const TVector3 n = ModelCross(ModelSub(P2, P0), ModelSub(P1, P0));
  const float length = Stored(Sqrt((L{n.X} * L{n.X} + L{n.Y} * L{n.Y}) + L{n.Z} * L{n.Z}));
  if (length == 0.0f)
    return {0.0f, 0.0f, 0.0f};
  return {Stored(L{n.X} / L{length}), Stored(L{n.Y} / L{length}), Stored(L{n.Z} / L{length})};
}

std::array<TVector3, 8> ModelRotation(float AngleX, float AngleY, float AngleZ)
{
  const L sX = Stored(Sin(AngleX)), cX = Stored(Cos(AngleX));
  const L sY = Stored(Sin(AngleY)), cY = Stored(Cos(AngleY));
  const L sZ = Stored(Sin(AngleZ)), cZ = Stored(Cos(AngleZ));
  std::array<TVector3, 8> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const L x = Stored(L{CubeVertices[i].X} * ModelScale);
    const L y = Stored(L{CubeVertices[i].Y} * ModelScale);
    const L z = Stored(L{CubeVertices[i].Z} * ModelScale);
    corners[i] = {Stored((sX * sY * sZ + cY * cZ) * x + (cX * sZ) * y + (sX * cY * sZ - sY * cZ) * z),
                  Stored((sX * sY * cZ - cY * sZ) * x + (cX * cZ) * y + (sX * cY * cZ + sY * sZ) * z),
                  Stored((cX * sY) * x + (-sX) * y + (cX * cY) * z)};
  }
  return corners;
}

bool SameBits(TVector3 A, TVector3 B)
{
  return BitsAs<std::uint32_t>(A.X) == BitsAs<std::uint32_t>(B.X) &&
         BitsAs<std::uint32_t>(A.Y) == BitsAs<std::uint32_t>(B.Y) &&
         BitsAs<std::uint32_t>(A.Z) == BitsAs<std::uint32_t>(B.Z);
}

std::string Show(TVector3 V)
{
  std::ostringstream out;
  out.precision(9);
  out << "(" << V.X << ", " << V.Y << ", " << V.Z << ")";
  return out.str();
}

// The program's rotation of the three angles, its face normals and its choice of
// faces, against the model's, bit for bit; the first difference, or nothing.
std::string Differences(float AngleX, float AngleY, float AngleZ)
{
  RotateVertices(AngleX, AngleY, AngleZ);
  const std::array<TVector3, 8> model = ModelRotation(AngleX, AngleY, AngleZ);
  for (std::size_t i = 0; i < model.size(); ++i)
    if (!SameBits(ViewVertices[i], model[i]))
      return "corner " + std::to_string(i) + ": " + Show(ViewVertices[i]) + ", the model " + Show(model[i]);
  for (std::size_t f = 0; f < Faces.size(); ++f) {
    const auto at = [&](std::size_t k) { return static_cast<std::size_t>(Faces[f][k]); };
    const TVector3 normal = FaceNormal(ViewVertices[at(0)], ViewVertices[at(1)], ViewVertices[at(2)]);
    const TVector3 expected = ModelFaceNormal(model[at(0)], model[at(1)], model[at(2)]);
    if (!SameBits(normal, expected) || FaceIsVisible(Faces[f]) != (expected.Z > 0.0f))
      return "face " + std::to_string(f) + ": normal " + Show(normal) + ", the model " + Show(expected);
  }
  return {};
}

class Model : public testing::Test {
protected:
  void SetUp() override { FillFaces(); }
};

// The speeds typed as 0.01, the angles advanced tick by tick as the window does: one
// angle stays 0, so two side faces pass edge-on again and again.
struct Sweep {
  const char* name;
  float speedX, speedY, speedZ;
};

class FacingSweep : public Model, public testing::WithParamInterface<Sweep> {};

TEST_P(FacingSweep, AgreesWithTheModelOnEveryTick)
{
  const Sweep& s = GetParam();
  float x = 0, y = 0, z = 0;
  for (int tick = 1; tick <= 3000; ++tick) {
    ASSERT_TRUE(TryStoreSingle(x, L{x} + s.speedX) && TryStoreSingle(y, L{y} + s.speedY) &&
                TryStoreSingle(z, L{z} + s.speedZ));
    const std::string difference = Differences(x, y, z);
    ASSERT_EQ(difference, "") << "tick " << tick;
  }
}

const Sweep Sweeps[] = {
    {"XAndZ", 0.01f, 0.0f, 0.01f},
    {"YAndZ", 0.0f, 0.01f, 0.01f},
};
INSTANTIATE_TEST_SUITE_P(Table, FacingSweep, testing::ValuesIn(Sweeps),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Model, AgreesNearEdgeOn)
{
  for (const auto& [x, y, z] : NearEdgeOnAngles()) {
    const std::string difference = Differences(x, y, z);
    EXPECT_EQ(difference, "") << "angles " << x << ", " << y << ", " << z;
  }
}

} // namespace
