// The boxes on the null platform: recorded, with the test's steps run while each is
// open.

#include "core/utf16.h"
#include "platform/errors.h"
#include "platform/messagebox.h"
#include "platform/null/null.h"

#include <utility>

namespace {

std::vector<TNullBox> boxes;
std::function<void()> whileOpen;

void Open(std::u16string_view Text, bool Error)
{
  boxes.push_back({std::u16string(Text), Error});
  if (whileOpen)
    whileOpen();
}

} // namespace

std::vector<TNullBox>& NullBoxes()
{
  return boxes;
}

void SetWhileBoxOpen(std::function<void()> Steps)
{
  whileOpen = std::move(Steps);
}

void ShowMessage(std::u16string_view Text)
{
  Open(Text, false);
}

void ShowErrorReport(std::u16string_view Text)
{
  Open(Text, true);
}

// UTF-8 to UTF-16, a bad or cut sequence as U+FFFD.
std::u16string TextFromUtf8(const char* Message)
{
  std::u16string out;
  const auto* s = reinterpret_cast<const unsigned char*>(Message);
  while (*s) {
    const unsigned char b = *s;
    const int extra = b < 0x80             ? 0
                      : (b & 0xE0) == 0xC0 ? 1
                      : (b & 0xF0) == 0xE0 ? 2
                      : (b & 0xF8) == 0xF0 ? 3
                                           : -1;
    char32_t c = extra == 0 ? b : extra > 0 ? b & (0x3F >> extra) : 0;
    int k = 1;
    for (; extra > 0 && k <= extra && (s[k] & 0xC0) == 0x80; ++k)
      c = (c << 6) | (s[k] & 0x3F);
    const bool whole = extra >= 0 && k == extra + 1;
    static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (!whole || c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out += u'\uFFFD';
      s += extra > 0 ? k : 1;
      continue;
    }
    s += k;
    AppendUtf16(out, c);
  }
  return out;
}
