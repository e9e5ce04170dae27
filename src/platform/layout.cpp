/*
 * Turns the layout's XML into a TLayout in one forward scan, without building a tree. ReadLayout
 * cuts the input into tags and the text between them and hands each to a Reader, which remembers
 * the widget depth, the current property and the current element. Those three decide which field a
 * piece of text fills. Controls are collected in document order and sorted into tab order only
 * after the scan. Input that does not fit raises the same error through Unreadable.
 */
#include "platform/layout.h"

#include "core/utf16.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace {

[[noreturn]] void Unreadable()
{
  throw std::runtime_error("The window's layout cannot be read");
}

// UTF-8 to UTF-16; the layout's texts are plain, so a bad sequence only means a
// layout that cannot be read.
std::u16string Utf16(std::string_view s)
{
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes follow; -1 marks 0x80 to 0xBF, which cannot start a
    // sequence.
    const int extra = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size()))
      Unreadable();
    // The mask drops the length bits. For C3 A9, extra is 1: 0xC3 & 0x1F is 3, and (3 << 6) | 0x29
    // gives 0xE9.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    AppendUtf16(out, c);
  }
  return out;
}

std::string Unescape(std::string_view s)
{
  static constexpr std::pair<std::string_view, char> entities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  // One pass, so replaced text is not read again: "&amp;lt;" becomes "&lt;", not "<". An entity
  // outside the table is copied as it stands.
  for (std::size_t i = 0; i < s.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : entities)
      if (s.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        replaced = true;
        break;
      }
    if (!replaced)
      out += s[i++];
  }
  return out;
}

int Number(std::string_view s)
{
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be the number: "12px", " 12", an empty text and a value beyond int all
  // raise.
  if (error != std::errc() || end != s.data() + s.size())
    Unreadable();
  return value;
}

std::string Attribute(std::string_view Tag, std::string_view Name)
{
  // The leading space keeps "name" from matching the end of a longer attribute such as
  // "classname". A missing attribute gives an empty string, but an unclosed quote raises.
  std::string key(1, ' ');
  key.append(Name).append("=\"");
  const std::size_t at = Tag.find(key);
  if (at == std::string_view::npos)
    return {};
  const std::size_t begin = at + key.size(), end = Tag.find('"', begin);
  if (end == std::string_view::npos)
    Unreadable();
  return Unescape(Tag.substr(begin, end - begin));
}

// Where the reader stands: the open widgets and the property being read.
struct Reader {
  TLayout layout;
  // Depth 1 is the window itself; 2 or more is a control.
  int widgetDepth = 0;
  std::string property;
  std::string element;
  std::vector<std::string> tabOrder;

  // Points into the vector, so it holds only until the next control is added.
  TLayoutControl* Control() { return widgetDepth >= 2 ? &layout.Controls.back() : nullptr; }

  void Open(std::string_view Tag, std::string_view Name)
  {
    element = std::string(Name);
    if (Name == "widget") {
      if (++widgetDepth == 1)
        layout.Name = Attribute(Tag, "name");
      if (widgetDepth >= 2) {
        TLayoutControl c;
        c.ClassName = Attribute(Tag, "class");
        c.Name = Attribute(Tag, "name");
        layout.Controls.push_back(std::move(c));
      }
      property.clear();
    } else if (Name == "property") {
      // Unlike element, this survives the tags nested inside the property, so a width inside
      // "geometry" can be told from one inside "outerSize".
      property = Attribute(Tag, "name");
    }
  }

  void Close(std::string_view Name)
  {
    if (Name == "widget")
      --widgetDepth;
    else if (Name == "property")
      property.clear();
    // Text that follows a closing tag must not count as that element's.
    element.clear();
  }

  void Text(std::string_view Raw)
  {
    const std::string text = Unescape(Raw);
    TLayoutControl* c = Control();
    // The tests run in order, and text that matches none is ignored. A null c means the window, so
    // the same property can fill a window field or a control field.
    if (element == "tabstop")
      tabOrder.push_back(text);
    else if (property == "geometry")
      Geometry(c, text);
    else if (property == "outerSize" && !c && element == "width")
      layout.OuterWidth = Number(text);
    else if (property == "outerSize" && !c && element == "height")
      layout.OuterHeight = Number(text);
    else if (element == "string" && property == "windowTitle" && !c)
      layout.Caption = Utf16(text);
    else if (element == "string" && property == "text" && c)
      c->Text = Utf16(text);
    else if (element == "string" && property == "accessibleName" && c)
      c->AccessibleName = Utf16(text);
    else if (element == "string" && property == "accessibleDescription")
      (c ? c->AccessibleDescription : layout.AccessibleDescription) = Utf16(text);
    else if (element == "string" && property == "anchors" && c) {
      c->AnchorLeft = text.find("akLeft") != std::string::npos;
      c->AnchorTop = text.find("akTop") != std::string::npos;
      c->AnchorRight = text.find("akRight") != std::string::npos;
      c->AnchorBottom = text.find("akBottom") != std::string::npos;
    } else if (element == "number" && property == "fontPixelHeight" && !c)
      layout.FontPixelHeight = Number(text);
    else if (element == "number" && property == "pixelsPerInch" && !c)
      layout.PixelsPerInch = Number(text);
    else if (element == "number" && property == "textHeight" && !c)
      layout.TextHeight = Number(text);
  }

  void Geometry(TLayoutControl* c, const std::string& Text)
  {
    // Parsed before the element is looked at, so any text within a geometry property must be a
    // number.
    const int v = Number(Text);
    if (!c) {
      if (element == "width")
        layout.ClientWidth = v;
      else if (element == "height")
        layout.ClientHeight = v;
      return;
    }
    if (element == "x")
      c->Left = v;
    else if (element == "y")
      c->Top = v;
    else if (element == "width")
      c->Width = v;
    else if (element == "height")
      c->Height = v;
  }

  void PutInTabOrder()
  {
    // A name missing from the tab order ranks after all that are listed, and the stable sort keeps
    // such controls in document order. With tab order B, A, the controls A, X, B become B, A, X.
    auto rank = [&](const TLayoutControl& c) {
      return std::find(tabOrder.begin(), tabOrder.end(), c.Name) - tabOrder.begin();
    };
    std::stable_sort(layout.Controls.begin(), layout.Controls.end(),
                     [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
  }
};

} // namespace

TLayout ReadLayout(std::string_view Xml)
{
  Reader reader;
  for (std::size_t i = 0; i < Xml.size();) {
    const std::size_t open = Xml.find('<', i);
    if (open == std::string_view::npos)
      break;
    // Indentation between tags is dropped here; inside a geometry property it would otherwise
    // reach Number and raise.
    if (open > i && Xml.substr(i, open - i).find_first_not_of(" \t\r\n") != std::string_view::npos)
      reader.Text(Xml.substr(i, open - i));
    const std::size_t close = Xml.find('>', open);
    if (close == std::string_view::npos)
      Unreadable();
    const std::string_view tag = Xml.substr(open, close - open + 1);
    i = close + 1;
    if (tag.starts_with("<?") || tag.starts_with("<!"))
      continue;
    const bool ending = tag.starts_with("</"), empty = tag.ends_with("/>");
    const std::size_t nameBegin = ending ? 2 : 1;
    const std::size_t nameEnd = tag.find_first_of(" \t\r\n/>", nameBegin);
    const std::string_view name = tag.substr(nameBegin, nameEnd - nameBegin);
    if (ending) {
      reader.Close(name);
    } else {
      reader.Open(tag, name);
      // A tag such as <widget/> has no closing tag, so it is closed at once to keep the depth
      // balanced.
      if (empty)
        reader.Close(name);
    }
  }
  // A nonzero depth means unbalanced widgets. The client sizes start at 0, so this also catches a
  // layout that never gave them.
  if (reader.widgetDepth != 0 || reader.layout.ClientWidth <= 0 || reader.layout.ClientHeight <= 0)
    Unreadable();
  // Sorting waits until the end because Control() takes the last element as the widget being read.
  reader.PutInTabOrder();
  return reader.layout;
}
