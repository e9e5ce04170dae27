#pragma once

// Three-component vectors in single precision. Every operation computes in
// the extended format and rounds each stored component to float exactly once.

struct TVector3 {
  float X;
  float Y;
  float Z;
};

TVector3 VecSub(TVector3 A, TVector3 B);
TVector3 VecCross(TVector3 A, TVector3 B);
float VecLength(TVector3 V);

// Unit vector in the direction of V. A vector of length zero is returned as the
// zero vector without any division, so the normal of a degenerate face has Z = 0
// and that face is never drawn.
TVector3 VecNormalize(TVector3 V);

// Unit normal of the plane through P0, P1, P2: (P2 - P0) x (P1 - P0), normalised.
// With the cube's corner order this is the outward normal of the face.
TVector3 FaceNormal(TVector3 P0, TVector3 P1, TVector3 P2);
