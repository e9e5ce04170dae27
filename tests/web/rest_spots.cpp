// The resting cube's telling pixels for a client of Width x Height, as the page's
// tests read them: one spot a line, "name x y shade".

#include "rest_frame.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: rest_spots WIDTH HEIGHT\n");
    return 2;
  }
  static const char* const shades[] = {"black", "white", "green"};
  for (const RestSpot& s : RestFrame(std::stoi(argv[1]), std::stoi(argv[2])))
    std::printf("%s %d %d %s\n", s.name, s.x, s.y, shades[static_cast<int>(s.shade)]);
  return 0;
}
