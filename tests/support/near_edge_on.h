#pragma once

// Angle triples where faces of the cube are nearly edge-on: one or two angles tiny or
// zero, the others anywhere around the circle.

#include <array>
#include <vector>

inline std::vector<std::array<float, 3>> NearEdgeOnAngles()
{
  const float small[] = {0.0f, 1e-7f, -1e-7f, 3e-6f, -2.5e-5f, 1e-3f};
  const float any[] = {0.3f, 1.1f, 1.5707964f, 2.5f, 3.1415927f, 4.0f, -0.7f, 100.0f};
  std::vector<std::array<float, 3>> angles;
  for (const float a : small)
    for (const float b : small)
      for (const float c : any)
        for (const auto& triple : {std::array{a, b, c}, std::array{a, c, b}, std::array{c, a, b}})
          angles.push_back(triple);
  return angles;
}
