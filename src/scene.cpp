#include "scene.h"

#include "core/cube.h"

#include <vector>

std::unique_ptr<TBitmap> BackBuffer;
float CenterX = 0.0f;
float CenterY = 0.0f;

namespace {

// Everything drawn on BackBuffer since it was last black in full. Clearing just
// this leaves the image as a clear of the whole would, at the cost of the cube's
// size rather than the window's.
TRect Drawn{};
const TBitmap* DrawnOn = nullptr;
unsigned DrawnGeneration = 0;

} // namespace

void DrawCube()
{
  TCanvas& canvas = BackBuffer->Canvas();
  if (DrawnOn != BackBuffer.get() || DrawnGeneration != BackBuffer->Generation()) {
    // A new image starts black in full.
    DrawnOn = BackBuffer.get();
    DrawnGeneration = BackBuffer->Generation();
    Drawn = {};
  }
  canvas.SetBrushColor(clBlack);
  canvas.FillRect(Intersection(Drawn, canvas.ClipRect()));
  Drawn = {};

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
    Drawn = Union(Drawn, PolygonBounds(points));
  }
}

void RotateCube(float AngleX, float AngleY, float AngleZ)
{
  RotateVertices(AngleX, AngleY, AngleZ);
  DrawCube();
}
