/*
 * Vector arithmetic on floats: components are computed in extended precision and rounded to float
 * once, on return. FaceNormal chains the steps, so each starts from values already rounded.
 */
#include "gamemath.h"

#include "core/extended.h"

namespace {
using L = TExtended;
}

TVector3 VecSub(TVector3 A, TVector3 B)
{
  return {static_cast<float>(L{A.X} - L{B.X}), static_cast<float>(L{A.Y} - L{B.Y}),
          static_cast<float>(L{A.Z} - L{B.Z})};
}

TVector3 VecCross(TVector3 A, TVector3 B)
{
  return {static_cast<float>(L{A.Y} * L{B.Z} - L{A.Z} * L{B.Y}),
          static_cast<float>(L{A.Z} * L{B.X} - L{A.X} * L{B.Z}),
          static_cast<float>(L{A.X} * L{B.Y} - L{A.Y} * L{B.X})};
}

float VecLength(TVector3 V)
{
  const L sum = (L{V.X} * L{V.X} + L{V.Y} * L{V.Y}) + L{V.Z} * L{V.Z};
  return static_cast<float>(Sqrt(sum));
}

TVector3 VecNormalize(TVector3 V)
{
  const float len = VecLength(V);
  // Coinciding corners give a zero cross product; the zero vector avoids 0/0.
  if (len == 0.0f)
    return {0.0f, 0.0f, 0.0f};
  return {static_cast<float>(L{V.X} / L{len}), static_cast<float>(L{V.Y} / L{len}),
          static_cast<float>(L{V.Z} / L{len})};
}

TVector3 FaceNormal(TVector3 P0, TVector3 P1, TVector3 P2)
{
  // Swapping D and E would flip the normal.
  const TVector3 D = VecSub(P2, P0);
  const TVector3 E = VecSub(P1, P0);
  return VecNormalize(VecCross(D, E));
}
