/*
 * Draws one frame of the rotating cube into the back buffer. RotateCube refreshes the shared
 * ViewVertices first, since DrawCube reads them as they stand.
 */
#include "scene.h"

#include "core/cube.h"

#include <vector>

std::unique_ptr<TBitmap> BackBuffer;
float CenterX = 0.0f;
float CenterY = 0.0f;

void DrawCube()
{
  // BackBuffer starts out null, so it must be given a bitmap before the first frame.
  TCanvas& canvas = BackBuffer->Canvas();
  canvas.SetBrushColor(clBlack);
  canvas.FillRect(canvas.ClipRect());

  std::vector<TPoint> points;
  for (std::size_t i = 0; i < Faces.size(); ++i) {
    const TFace& face = Faces[i];
    if (!FaceIsVisible(face))
      continue;
    canvas.SetBrushColor(FaceColors[i]);
    points.resize(face.size());
    for (std::size_t k = 0; k < face.size(); ++k)
      points[k] = ScreenPoint(ViewVertices[static_cast<std::size_t>(face[k])], CenterX, CenterY);
    canvas.Polygon(points);
  }
}

void RotateCube(float AngleX, float AngleY, float AngleZ)
{
  RotateVertices(AngleX, AngleY, AngleZ);
  DrawCube();
}
