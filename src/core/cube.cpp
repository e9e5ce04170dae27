/*
 * Holds the cube's tables and turns them into screen geometry. RotateVertices overwrites the
 * shared ViewVertices, which FaceIsVisible then reads through a face's indices, so FillFaces and a
 * rotation have to come first. ScreenPoint only adds the centre to X and Y, with no perspective.
 */
#include "cube.h"

#include "floatrules.h"

const std::array<TVector3, 8> CubeVertices = {{
    {10, 10, 10},
    {10, -10, 10},
    {-10, -10, 10},
    {-10, 10, 10},
    {10, 10, -10},
    {10, -10, -10},
    {-10, -10, -10},
    {-10, 10, -10},
}};

const std::array<TColor, 6> FaceColors = {clGreen, clRed, clBlue, clYellow, clPurple, clLime};

std::array<TFace, 6> Faces;
std::array<TVector3, 8> ViewVertices{};

void FillFaces()
{
  // The order decides the normal's sign: unrotated, corners 0, 1, 2 give edges (-20, -20, 0) and
  // (0, -20, 0) before scaling, whose cross product (0, 0, 400) points outward.
  static constexpr std::int32_t corners[6][4] = {
      {0, 1, 2, 3}, {4, 5, 1, 0}, {7, 6, 5, 4}, {3, 2, 6, 7}, {4, 0, 3, 7}, {6, 2, 1, 5},
  };
  for (std::size_t k = 0; k < Faces.size(); ++k)
    Faces[k].assign(std::begin(corners[k]), std::end(corners[k]));
}

void RotateVertices(float AngleX, float AngleY, float AngleZ)
{
  using L = TExtended;
  // Each sine and cosine is rounded to float before use, as are the scaled corners;
  // the matrix entries themselves stay extended inside each expression.
  const L sX = static_cast<float>(Sin(AngleX)), cX = static_cast<float>(Cos(AngleX));
  const L sY = static_cast<float>(Sin(AngleY)), cY = static_cast<float>(Cos(AngleY));
  const L sZ = static_cast<float>(Sin(AngleZ)), cZ = static_cast<float>(Cos(AngleZ));

  for (std::size_t i = 0; i < CubeVertices.size(); ++i) {
    // A coordinate of 10 becomes 100; with all angles 0 the matrix is the identity.
    const L x = static_cast<float>(L{CubeVertices[i].X} * ModelScale);
    const L y = static_cast<float>(L{CubeVertices[i].Y} * ModelScale);
    const L z = static_cast<float>(L{CubeVertices[i].Z} * ModelScale);
    ViewVertices[i].X =
        static_cast<float>((sX * sY * sZ + cY * cZ) * x + (cX * sZ) * y + (sX * cY * sZ - sY * cZ) * z);
    ViewVertices[i].Y =
        static_cast<float>((sX * sY * cZ - cY * sZ) * x + (cX * cZ) * y + (sX * cY * cZ + sY * sZ) * z);
    ViewVertices[i].Z = static_cast<float>((cX * sY) * x + (-sX) * y + (cX * cY) * z);
  }
}

bool FaceIsVisible(const TFace& Face)
{
  const TVector3 n = FaceNormal(ViewVertices[static_cast<std::size_t>(Face[0])],
                                ViewVertices[static_cast<std::size_t>(Face[1])],
                                ViewVertices[static_cast<std::size_t>(Face[2])]);
  return n.Z > 0.0f;
}

TPoint ScreenPoint(TVector3 Corner, float CenterX, float CenterY)
{
  // Round raises EInvalidOp if a sum is NaN or outside 32 bits.
  return {Round(TExtended(CenterX) + Corner.X), Round(TExtended(CenterY) + Corner.Y)};
}
