// Fuzzes the reading of speed texts and their store to float against an independent
// judge. The first byte chooses the decimal separator (the point, the comma or the
// Arabic decimal separator); each byte after it is one character, ASCII as it is and
// the others standing for characters beyond ASCII.

#include "core/floatrules.h"
#include "core/strtofloat.h"
#include "form_oracle.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char16_t Beyond[8] = {u'\u00a0', u'\u0661', u'\uff11', u'\u2007',
                                u'\u066b', u'\uff0e', u'\u00b7', u'\u3000'};

Verdict Program(const std::u16string& text, char16_t separator)
{
  long double value = 0;
  try {
    value = StrToFloat(text, separator);
  } catch (const EConvertError&) {
    return {Verdict::Invalid};
  }
  float speed = 12345.0f;
  try {
    StoreSingle(speed, value);
  } catch (const EOverflow&) {
    if (speed != 12345.0f)
      std::abort(); // an overflowing store must leave the variable as it was
    return {Verdict::Overflow};
  }
  return {Verdict::Value, std::bit_cast<std::uint32_t>(speed)};
}

const char* Name(Verdict::Kind k)
{
  return k == Verdict::Value ? "value" : k == Verdict::Invalid ? "invalid" : "overflow";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  constexpr char16_t Separators[3] = {u'.', u',', u'\u066b'};
  const char16_t separator = Separators[data[0] % 3];
  std::u16string text;
  text.reserve(size - 1);
  for (std::size_t i = 1; i < size; ++i)
    text += data[i] < 0x80 ? static_cast<char16_t>(data[i]) : Beyond[data[i] & 7];

  const Verdict got = Program(text, separator);
  const Verdict want = Judge(text, separator);
  if (got.kind != want.kind || (got.kind == Verdict::Value && got.bits != want.bits)) {
    std::fprintf(stderr, "separator U+%04X: program says %s 0x%08x, reference %s 0x%08x\n",
                 static_cast<unsigned>(separator), Name(got.kind), got.bits, Name(want.kind), want.bits);
    std::abort();
  }
  return 0;
}
