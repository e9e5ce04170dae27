// The title from the program's file name and an error's UTF-8 message as text, for the
// platforms that have no calls of their own for them (null, web).

#include "core/utf16.h"
#include "platform/application.h"
#include "platform/errors.h"

std::u16string TitleFromFileName(std::u16string_view FileName)
{
  const std::size_t slash = FileName.find_last_of(u'/');
  std::u16string name(FileName.substr(slash == std::u16string_view::npos ? 0 : slash + 1));
  name = name.substr(0, name.find(u'.'));
  for (std::size_t k = 1; k < name.size(); ++k)
    if (name[k] >= u'A' && name[k] <= u'Z')
      name[k] = static_cast<char16_t>(name[k] - u'A' + u'a');
  return name;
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
