#pragma once

// A frame made the plain way: the whole image cleared, then every face that points
// at the viewer. The reference that the program's cheaper drawing must equal.

#include "core/cube.h"
#include "scene.h"

#include <vector>

inline void LiteralFrame(TBitmap& Bitmap)
{
  TCanvas& canvas = Bitmap.Canvas();
  canvas.SetBrushColor(clBlack);
  canvas.FillRect(canvas.ClipRect());
  std::vector<TPoint> points;
  for (std::size_t i = 0; i < Faces.size(); ++i) {
    if (!FaceIsVisible(Faces[i]))
      continue;
    canvas.SetBrushColor(FaceColors[i]);
    points.clear();
    for (std::int32_t corner : Faces[i])
      points.push_back(ScreenPoint(ViewVertices[static_cast<std::size_t>(corner)], CenterX, CenterY));
    canvas.Polygon(points);
  }
}
