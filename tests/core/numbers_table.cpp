// The program's numbers as a table that one build writes and another checks: the
// Linux build, whose extended format is the x87's own, writes each case with its
// answer; the browser's build, whose extended format is software, computes every
// answer again and compares. The cases: texts read as speeds (random decimals over
// the whole range, near float and extended halfway points, near the edges of both
// ranges), the float sine and cosine of random angles, and tick sweeps with the
// rotated corners, the faces that show and the pixels the corners land on.
//
//   numbers_table write [CASES]   the table, to standard output
//   numbers_table check           reads a table, says where it differs; status 1 if so

#include "core/bitsas.h"
#include "core/cube.h"
#include "core/floatrules.h"
#include "core/strtofloat.h"
#include "near_edge_on.h"

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Hex(std::uint64_t Value, int Digits)
{
  char out[24];
  std::snprintf(out, sizeof out, "%0*llx", Digits, static_cast<unsigned long long>(Value));
  return out;
}

std::string Hex(float Value)
{
  return Hex(BitsAs<std::uint32_t>(Value), 8);
}

float FloatOf(const std::string& HexBits)
{
  return BitsAs<float>(static_cast<std::uint32_t>(std::stoul(HexBits, nullptr, 16)));
}

// A text, as the field would hold it: the extended value's bits, then what the
// store into a speed gives.
std::string TextAnswer(const std::string& Text)
{
  TExtended value = 0;
  try {
    value = StrToFloat(std::u16string(Text.begin(), Text.end()), u'.');
  } catch (const EConvertError&) {
    return "invalid";
  }
  std::uint64_t significand = 0;
  std::uint16_t signExponent = 0;
#if LDBL_MANT_DIG == 64
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
#else
  significand = value.Significand();
  signExponent = value.SignExponent();
#endif
  float speed = 0;
  const std::string stored = TryStoreSingle(speed, value) ? Hex(speed) : "overflow";
  return Hex(signExponent, 4) + ":" + Hex(significand, 16) + " " + stored;
}

std::string TrigAnswer(const std::string& Angle)
{
  const float a = FloatOf(Angle);
  return Hex(static_cast<float>(Sin(a))) + " " + Hex(static_cast<float>(Cos(a)));
}

// Three angles: the rotated corners, the faces that show, the pixels of the corners
// around the small window's centre.
std::string RotationAnswer(const std::string& Angles)
{
  std::istringstream in(Angles);
  std::string x, y, z;
  in >> x >> y >> z;
  RotateVertices(FloatOf(x), FloatOf(y), FloatOf(z));
  std::string out;
  for (const TVector3& v : ViewVertices)
    out += Hex(v.X) + Hex(v.Y) + Hex(v.Z);
  out += " ";
  for (const TFace& face : Faces)
    out += FaceIsVisible(face) ? '1' : '0';
  for (const TVector3& v : ViewVertices) {
    const TPoint p = ScreenPoint(v, 341.5f, 223.0f);
    out.append(" ").append(std::to_string(p.X)).append(",").append(std::to_string(p.Y));
  }
  return out;
}

std::string Answer(const std::string& Kind, const std::string& Input)
{
  if (Kind == "text")
    return TextAnswer(Input);
  if (Kind == "trig")
    return TrigAnswer(Input);
  if (Kind == "rotation")
    return RotationAnswer(Input);
  return "not a kind of case";
}

// Limbs of base 10^9, least significant first, times Factor plus Carry.
void MultiplyAdd(std::vector<std::uint32_t>& Limbs, std::uint32_t Factor, std::uint64_t Carry)
{
  for (std::uint32_t& limb : Limbs) {
    const std::uint64_t v = std::uint64_t{limb} * Factor + Carry;
    limb = static_cast<std::uint32_t>(v % 1000000000);
    Carry = v / 1000000000;
  }
  for (; Carry; Carry /= 1000000000)
    Limbs.push_back(static_cast<std::uint32_t>(Carry % 1000000000));
}

// The exact decimal of the point halfway between Significand x 2^Exponent and the
// next multiple of 2^Exponent, (2 Significand + 1) x 2^(Exponent - 1): the digits of
// that odd number times 5 or 2 as often as the power of two says, with the decimal
// point where 10^(Exponent - 1) puts it.
std::string HalfwayDecimal(std::uint64_t Significand, int Exponent)
{
  std::vector<std::uint32_t> limbs;
  MultiplyAdd(limbs, 1, Significand);
  MultiplyAdd(limbs, 2, 1);
  --Exponent;
  for (int i = 0; i < (Exponent < 0 ? -Exponent : Exponent); ++i)
    MultiplyAdd(limbs, Exponent < 0 ? 5 : 2, 0);
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  // digits x 10^min(Exponent, 0), as d.ddd...e(power)
  const long power = static_cast<long>(digits.size()) - 1 + (Exponent < 0 ? Exponent : 0);
  return digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(power);
}

class Writer {
public:
  explicit Writer(unsigned Cases) : cases(Cases) {}

  void Run()
  {
    Texts();
    Angles();
    Sweeps();
  }

private:
  void Case(const std::string& Kind, const std::string& Input)
  {
    std::cout << Kind << '\t' << Input << '\t' << Answer(Kind, Input) << '\n';
  }

  std::uint64_t Below(std::uint64_t N) { return random() % N; }

  std::string Digits(std::uint64_t Count)
  {
    std::string d(1, static_cast<char>('1' + Below(9)));
    while (d.size() < Count)
      d += static_cast<char>('0' + Below(10));
    return d;
  }

  // A digit changed at the end of an exact decimal: just above or below the point.
  std::string Nudged(std::string Text)
  {
    const std::size_t e = Text.find('e');
    if (e == std::string::npos || e < 4)
      return Text;
    const std::size_t at = e - 1 - static_cast<std::size_t>(Below(3));
    if (Text[at] >= '0' && Text[at] <= '9')
      Text[at] = static_cast<char>(Text[at] == '9' ? '8' : Text[at] + 1);
    return Text;
  }

  void Texts()
  {
    for (unsigned n = 0; n < cases; ++n) {
      const std::string sign = Below(4) == 0 ? "-" : Below(3) == 0 ? "+" : "";
      switch (Below(6)) {
      case 0: { // any decimal over the whole range
        const std::string d = Digits(1 + Below(30));
        const std::size_t point = static_cast<std::size_t>(Below(d.size() + 1));
        Case("text", sign + d.substr(0, point) + "." + d.substr(point) + "e" +
                         std::to_string(static_cast<long>(Below(9900)) - 4960));
        break;
      }
      case 1: { // halfway between two floats, exactly and nudged
        const auto bits = static_cast<std::uint32_t>(Below(0x7F7FFFFF));
        const int exponent = static_cast<int>(bits >> 23);
        const std::uint64_t significand = (bits & 0x7FFFFF) | (exponent ? 0x800000u : 0);
        const std::string exact = HalfwayDecimal(significand, (exponent ? exponent : 1) - 150);
        Case("text", sign + (Below(2) ? exact : Nudged(exact)));
        break;
      }
      case 2: { // halfway between two extended values, exactly and nudged
        const std::uint64_t significand = random() | (1ULL << 63);
        const std::string exact = HalfwayDecimal(significand, static_cast<int>(Below(400)) - 263);
        Case("text", sign + (Below(2) ? exact : Nudged(exact)));
        break;
      }
      case 3: { // around the float's overflow edge and the extended range's ends
        static const char* const edges[] = {"3.4028235677973366e38",
                                            "3.40282356779733661637539395458142568448e38",
                                            "3.4028235e38",
                                            "1.18973149535723176502e4932",
                                            "1.18973149535723176508575932662800702e4932",
                                            "3.6e-4951",
                                            "1.8225997659412373012642029668097099e-4951",
                                            "1.4e-45",
                                            "7e-46"};
        const std::string edge = edges[Below(std::size(edges))];
        Case("text", sign + (Below(2) ? edge : Nudged(edge)));
        break;
      }
      case 4: // short, as typed
        Case("text", sign + std::to_string(Below(1000)) + "." + Digits(1 + Below(4)));
        break;
      default: { // long digit runs with a far exponent
        const std::string d = Digits(20 + Below(60));
        Case("text", sign + "0." + d + "e" + std::to_string(static_cast<long>(Below(80)) - 40));
        break;
      }
      }
    }
  }

  void Angles()
  {
    for (unsigned n = 0; n < cases; ++n) {
      // Any float below 2^63 in magnitude, most of them as the angles grow.
      const std::uint32_t sign = Below(2) ? 0x80000000u : 0;
      const auto magnitude =
          static_cast<std::uint32_t>(Below(4) == 0 ? Below(0x5F000000) : 0x3A000000 + Below(0x10000000));
      Case("trig", Hex(BitsAs<float>(sign | magnitude)));
    }
  }

  void Rotation(float X, float Y, float Z) { Case("rotation", Hex(X) + " " + Hex(Y) + " " + Hex(Z)); }

  void Sweeps()
  {
    for (const auto& a : NearEdgeOnAngles())
      Rotation(a[0], a[1], a[2]);
    const float speeds[][3] = {{0.01f, 0.01f, 0.01f}, {0.01f, 0.0f, 0.01f}, {0.3f, -0.07f, 0.011f}};
    for (const auto& s : speeds) {
      float x = 0, y = 0, z = 0;
      for (unsigned tick = 0; tick < cases / 4; ++tick) {
        TryStoreSingle(x, TExtended(x) + s[0]);
        TryStoreSingle(y, TExtended(y) + s[1]);
        TryStoreSingle(z, TExtended(z) + s[2]);
        Rotation(x, y, z);
      }
    }
    for (unsigned n = 0; n < cases; ++n) {
      float a[3];
      for (float& angle : a)
        angle = BitsAs<float>(static_cast<std::uint32_t>((Below(2) ? 0x80000000u : 0) | Below(0x4F000000)));
      Rotation(a[0], a[1], a[2]);
    }
  }

  unsigned cases;
  std::mt19937_64 random{20270101};
};

int Check()
{
  std::string line;
  unsigned cases = 0, differing = 0;
  while (std::getline(std::cin, line)) {
    const std::size_t first = line.find('\t'), second = line.rfind('\t');
    if (first == std::string::npos || first == second) {
      std::cerr << "numbers_table: not a case: " << line << "\n";
      return 2;
    }
    const std::string kind = line.substr(0, first), input = line.substr(first + 1, second - first - 1);
    const std::string expected = line.substr(second + 1), ours = Answer(kind, input);
    ++cases;
    if (ours != expected && ++differing <= 10)
      std::cerr << kind << " " << input.substr(0, 120) << (input.size() > 120 ? "..." : "")
                << "\n  x87:  " << expected << "\n  here: " << ours << "\n";
  }
  std::cout << cases << " cases, " << differing << " differing\n";
  return cases == 0 || differing != 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
  FillFaces();
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "write") {
    Writer(argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 8000).Run();
    return 0;
  }
  if (mode == "check")
    return Check();
  std::cerr << "usage: numbers_table write [CASES] | numbers_table check\n";
  return 2;
}
