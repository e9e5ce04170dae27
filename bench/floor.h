#pragma once

// What the floors (xfloor.cpp, wlfloor.cpp) draw at a tick: the faces of the last
// rotation that show, on the program's own pixels around the centre, as the program
// draws them.

#include "core/cube.h"
#include "platform/graphics.h"
#include "platform/pixelsurface.h"

#include <vector>

// The faces drawn; what they cover.
inline TRect DrawFaces(TPixelSurface& Pixels, float CentreX, float CentreY)
{
  static std::vector<TPoint> points;
  TRect drawn{};
  for (std::size_t i = 0; i < Faces.size(); ++i) {
    if (!FaceIsVisible(Faces[i]))
      continue;
    points.resize(Faces[i].size());
    for (std::size_t k = 0; k < points.size(); ++k)
      points[k] = ScreenPoint(ViewVertices[static_cast<std::size_t>(Faces[i][k])], CentreX, CentreY);
    Pixels.Polygon(points, clWhite, FaceColors[i]);
    drawn = Union(drawn, PolygonBounds(points));
  }
  return drawn;
}
