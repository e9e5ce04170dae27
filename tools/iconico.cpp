// Writes the window icon as a Windows icon resource: iconico IN.xpm OUT.ico. The
// icon is one image of 32 x 32 pixels in 16 colours, as the program's XPM is; its
// "None" pixels are transparent. Needs nothing but the standard library, as it runs
// on the build machine while the program is cross-compiled.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool transparent = false;
};

void Put16(std::string& Out, unsigned Value)
{
  Out += static_cast<char>(Value & 0xFF);
  Out += static_cast<char>((Value >> 8) & 0xFF);
}

void Put32(std::string& Out, std::uint32_t Value)
{
  Put16(Out, Value & 0xFFFF);
  Put16(Out, Value >> 16);
}

// The quoted strings of an XPM file, in order.
std::vector<std::string> Strings(const std::string& Text)
{
  std::vector<std::string> out;
  for (std::size_t i = Text.find('"'); i != std::string::npos; i = Text.find('"', i + 1)) {
    const std::size_t end = Text.find('"', i + 1);
    if (end == std::string::npos)
      break;
    out.push_back(Text.substr(i + 1, end - i - 1));
    i = end;
  }
  return out;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3) {
    std::fprintf(stderr, "usage: iconico IN.xpm OUT.ico\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  const std::vector<std::string> s = Strings(text.str());
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (s.empty() || std::sscanf(s[0].c_str(), "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
      width != 32 || height != 32 || colours < 1 || colours > 16 || perPixel != 1 ||
      s.size() < static_cast<std::size_t>(1 + colours + height)) {
    std::fprintf(stderr, "iconico: %s is not a 32 x 32 XPM of at most 16 colours\n", argv[1]);
    return 1;
  }
  std::map<char, int> index;
  std::vector<Colour> palette(16);
  for (int k = 0; k < colours; ++k) {
    const std::string& line = s[static_cast<std::size_t>(1 + k)];
    index[line[0]] = k;
    const std::size_t hash = line.find('#');
    if (hash == std::string::npos) {
      palette[static_cast<std::size_t>(k)].transparent = true;
      continue;
    }
    const unsigned long rgb = std::stoul(line.substr(hash + 1, 6), nullptr, 16);
    palette[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(rgb >> 16),
                                            static_cast<std::uint8_t>(rgb >> 8),
                                            static_cast<std::uint8_t>(rgb)};
  }

  // The image: colour indices, then the transparency mask, both bottom row first.
  std::string pixels, mask;
  for (int y = height - 1; y >= 0; --y) {
    const std::string& row = s[static_cast<std::size_t>(1 + colours + y)];
    std::uint32_t bits = 0;
    for (int x = 0; x < width; x += 2) {
      auto at = [&](int px) {
        const auto found =
            index.find(px < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(px)] : ' ');
        return found == index.end() ? 0 : found->second;
      };
      const int a = at(x), b = at(x + 1);
      const bool clearA = palette[static_cast<std::size_t>(a)].transparent;
      const bool clearB = palette[static_cast<std::size_t>(b)].transparent;
      pixels += static_cast<char>(((clearA ? 0 : a) << 4) | (clearB ? 0 : b));
      bits |= (clearA ? 1u : 0u) << (31 - x);
      bits |= (clearB ? 1u : 0u) << (31 - x - 1);
    }
    for (int shift = 24; shift >= 0; shift -= 8)
      mask += static_cast<char>((bits >> shift) & 0xFF);
  }

  std::string image;
  Put32(image, 40);
  Put32(image, 32);
  Put32(image, 64); // the colours and the mask, one above the other
  Put16(image, 1);
  Put16(image, 4);
  Put32(image, 0);
  Put32(image, static_cast<std::uint32_t>(pixels.size() + mask.size()));
  for (int k = 0; k < 4; ++k)
    Put32(image, 0);
  for (const Colour& c : palette) {
    const Colour shown = c.transparent ? Colour{} : c;
    image += static_cast<char>(shown.b);
    image += static_cast<char>(shown.g);
    image += static_cast<char>(shown.r);
    image += '\0';
  }
  image += pixels + mask;

  std::string icon;
  Put16(icon, 0);
  Put16(icon, 1); // an icon
  Put16(icon, 1); // of one image
  icon += static_cast<char>(32);
  icon += static_cast<char>(32);
  icon += static_cast<char>(16);
  icon += '\0';
  Put16(icon, 1);
  Put16(icon, 4);
  Put32(icon, static_cast<std::uint32_t>(image.size()));
  Put32(icon, 22);
  icon += image;

  std::ofstream out(argv[2], std::ios::binary);
  out << icon;
  if (!out) {
    std::fprintf(stderr, "iconico: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
