#pragma once

// Drawing the cube: one frame of it into the off-screen image, around the centre.

#include "platform/graphics.h"

#include <memory>

// The off-screen image that holds one frame, sized to the client area by the window.
extern std::unique_ptr<TBitmap> BackBuffer;

// Where the cube's origin lands, in pixels of the client area: half its size.
extern float CenterX;
extern float CenterY;

// Clears BackBuffer to black, then fills each face that points at the viewer in its
// colour and outlines it with the canvas pen, faces in table order.
void DrawCube();

// Rotates the cube by the three angles into ViewVertices, then draws the frame.
void RotateCube(float AngleX, float AngleY, float AngleZ);
