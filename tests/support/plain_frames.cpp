// The frames a window must show, tick by tick after SET, made here with the Linux
// build's numbers and drawn the plain way on the program's own pixels: the image
// cleared, then every face that points at the viewer. One line a tick: the tick, a
// hash of the frame's pixels in the square where the cube can lie (h = 31 h +
// 0xRRGGBB, in 32 bits, row by row; outside it the frame is black) and the points of
// the faces drawn. The page's test reads them; with --qt they are drawn with Qt's
// painter, as the Linux program draws, for its end-to-end tests.
//   plain_frames [--qt] WIDTH HEIGHT SPEED_X SPEED_Y SPEED_Z TICKS

#include "core/cube.h"
#include "core/floatrules.h"
#include "core/strtofloat.h"
#include "literal_frame.h"
#include "platform/pixelsurface.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  const bool qt = argc > 1 && std::strcmp(argv[1], "--qt") == 0;
  argc -= qt;
  argv += qt;
  if (argc != 7) {
    std::fprintf(stderr, "usage: plain_frames [--qt] WIDTH HEIGHT SPEED_X SPEED_Y SPEED_Z TICKS\n");
    return 2;
  }
  const int width = std::stoi(argv[1]), height = std::stoi(argv[2]), ticks = std::stoi(argv[6]);
  float speed[3], angle[3] = {0, 0, 0}, centerX = 0, centerY = 0;
  for (int k = 0; k < 3; ++k) {
    const std::string text = argv[3 + k];
    StoreSingle(speed[k], StrToFloat(std::u16string(text.begin(), text.end()), u'.'));
  }
  StoreSingle(centerX, TExtended(width) / TExtended(2));
  StoreSingle(centerY, TExtended(height) / TExtended(2));
  // The plain Qt frame (LiteralFrame) draws around the program's own centre.
  CenterX = centerX;
  CenterY = centerY;
  FillFaces();
  TPixelSurface image(1LL << 30);
  if (!image.Resize(width, height))
    return 1;
  image.Fill({0, 0, width, height}, clBlack);
  QImage painted(qt ? width : 0, qt ? height : 0, QImage::Format_RGB32);
  painted.fill(Qt::black);
  // Where the cube can lie: its corners are at most 173.2 pixels from the centre.
  const TRect square{std::max(width / 2 - 180, 0), std::max(height / 2 - 180, 0),
                     std::min(width / 2 + 181, width), std::min(height / 2 + 181, height)};
  for (int tick = 1; tick <= ticks; ++tick) {
    for (int k = 0; k < 3; ++k)
      TryStoreSingle(angle[k], TExtended(angle[k]) + speed[k]);
    RotateVertices(angle[0], angle[1], angle[2]);
    // Cleared where the cube can lie: it never reaches the rest, which stays black.
    image.Fill(square, clBlack);
    if (qt)
      LiteralFrame(painted);
    std::string drawn;
    for (std::size_t i = 0; i < Faces.size(); ++i) {
      if (!FaceIsVisible(Faces[i]))
        continue;
      std::vector<TPoint> points;
      for (const std::int32_t corner : Faces[i]) {
        points.push_back(ScreenPoint(ViewVertices[static_cast<std::size_t>(corner)], centerX, centerY));
        drawn.append(" ")
            .append(std::to_string(points.back().X))
            .append(",")
            .append(std::to_string(points.back().Y));
      }
      drawn.append(" |");
      if (!qt)
        image.Polygon(points, clWhite, FaceColors[i]);
    }
    std::uint32_t hash = 0;
    for (int y = square.Top; y < square.Bottom; ++y)
      for (int x = square.Left; x < square.Right; ++x)
        hash =
            hash * 31 + (qt ? painted.pixel(x, y) & 0xffffffu
                            : image.Pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(x)]);
    std::printf("%d %d%s\n", tick, static_cast<std::int32_t>(hash), drawn.c_str());
  }
  return 0;
}
