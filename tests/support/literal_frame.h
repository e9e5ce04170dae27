#pragma once

// A frame made the plain way, straight with Qt's painter: the whole image cleared,
// then every face that points at the viewer, with the pen and fill the canvas uses.
// The reference that the program's cheaper drawing must equal.

#include "core/cube.h"
#include "platform/qt/surface.h"
#include "scene.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <vector>

inline void LiteralFrame(QImage& Image)
{
  if (Image.isNull())
    return;
  Image.fill(Qt::black);
  QPainter painter(&Image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  std::vector<QPoint> points;
  for (std::size_t i = 0; i < Faces.size(); ++i) {
    if (!FaceIsVisible(Faces[i]))
      continue;
    painter.setBrush(ToQColor(FaceColors[i]));
    points.clear();
    for (std::int32_t corner : Faces[i]) {
      const TPoint p = ScreenPoint(ViewVertices[static_cast<std::size_t>(corner)], CenterX, CenterY);
      points.emplace_back(p.X, p.Y);
    }
    painter.drawPolygon(points.data(), static_cast<int>(points.size()));
  }
}
