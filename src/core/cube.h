#pragma once

// The cube: its model corners, faces and face colours, and the corners after the
// current rotation.

#include "gamemath.h"
#include "tcolor.h"
#include "tpoint.h"

#include <array>
#include <cstdint>
#include <vector>

// Indices (0 to 7) of a face's corners in ViewVertices, in order around the face.
using TFace = std::vector<std::int32_t>;

constexpr float ModelScale = 10.0f;

extern const std::array<TVector3, 8> CubeVertices;
extern const std::array<TColor, 6> FaceColors;

// Empty until FillFaces runs; then each face lists its corners so that
// FaceNormal of the first three is the outward normal.
extern std::array<TFace, 6> Faces;

// The corners of the most recent rotation, all zero before the first.
extern std::array<TVector3, 8> ViewVertices;

void FillFaces();

// Scales the model corners and rotates them by the three angles into ViewVertices:
// first about Y by AngleY, then about X by AngleX, then about Z by AngleZ.
void RotateVertices(float AngleX, float AngleY, float AngleZ);

// Whether the face points towards the viewer: the Z of its normal is above 0
// (edge-on faces, of either zero, are not).
bool FaceIsVisible(const TFace& Face);

// The pixel a corner lands on around the centre, rounded half to even from the
// extended sum.
TPoint ScreenPoint(TVector3 Corner, float CenterX, float CenterY);
