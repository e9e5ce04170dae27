// The window's layout resource as the Windows program reads it: every number and
// text of the window and its controls, in tab order.

#include "platform/layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Gives the layout file's bytes unchanged. A file that cannot be opened yields an empty text,
// which ReadLayout refuses by throwing, so a wrong path fails the tests that read it.
std::string LayoutText()
{
  // Binary mode keeps Windows from translating line ends on the way in.
  std::ifstream in(LAYOUT_FILE, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Layout, TheWindowHasItsClientSizeCaptionAndFont)
{
  const TLayout layout = ReadLayout(LayoutText());
  EXPECT_EQ(layout.Name, "TForm1");
  EXPECT_EQ(layout.ClientWidth, 683);
  EXPECT_EQ(layout.ClientHeight, 446);
  EXPECT_EQ(layout.OuterWidth, 691);
  EXPECT_EQ(layout.OuterHeight, 480);
  EXPECT_EQ(layout.Caption, u"Cubewhirl");
  EXPECT_EQ(layout.FontPixelHeight, 11);
  EXPECT_EQ(layout.PixelsPerInch, 96);
  EXPECT_EQ(layout.TextHeight, 13);
  // Searching backwards from position 0 can only match at the very start, so this checks the
  // opening words and leaves the rest of the description free.
  EXPECT_EQ(layout.AccessibleDescription.rfind(u"A solid cube with six coloured faces", 0), 0u);
}

TEST(Layout, TheControlsComeInTabOrderWithTheirPlacesTextsAndAnchors)
{
  struct Expected {
    const char* className;
    const char* name;
    int left, top, width, height;
    const char16_t* text;
    const char16_t* accessibleName;
  };
  // The rows stand in tab order, since each is compared with the control at the same index.
  const Expected expected[] = {
      {"TEdit", "Edit1", 619, 8, 49, 21, u"0,01", u"Rotation speed about X"},
      {"TEdit", "Edit2", 619, 32, 49, 21, u"0,01", u"Rotation speed about Y"},
      {"TEdit", "Edit3", 619, 56, 49, 21, u"0,01", u"Rotation speed about Z"},
      {"TButton", "Button1", 595, 88, 75, 25, u"SET", u"SET"},
  };
  const TLayout layout = ReadLayout(LayoutText());
  // A wrong count must end the test here, because the loop indexes Controls by the table's length.
  ASSERT_EQ(layout.Controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TLayoutControl& c = layout.Controls[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.ClassName, e.className);
    EXPECT_EQ(c.Name, e.name);
    EXPECT_EQ(c.Left, e.left);
    EXPECT_EQ(c.Top, e.top);
    EXPECT_EQ(c.Width, e.width);
    EXPECT_EQ(c.Height, e.height);
    EXPECT_EQ(c.Text, e.text);
    EXPECT_EQ(c.AccessibleName, e.accessibleName);
    // The class picks the phrase to look for: the edits mention their unit, the button what it
    // does.
    EXPECT_NE(c.AccessibleDescription.find(c.ClassName == "TEdit" ? u"radians per tick" : u"Applies"),
              std::u16string::npos);
    EXPECT_TRUE(c.AnchorTop && c.AnchorRight);
    EXPECT_FALSE(c.AnchorLeft || c.AnchorBottom);
  }
}

TEST(Layout, TabStopsDecideTheOrderAndTextsAreUnescaped)
{
  // The document puts B before E and the tab stops reverse them, so file order cannot pass for tab
  // order. Neither control has a geometry, and E has no text either; both are still read.
  const TLayout layout = ReadLayout(R"(<ui><widget class="QWidget" name="F">
    <property name="geometry"><rect><x>0</x><y>0</y><width>10</width><height>20</height></rect></property>
    <property name="windowTitle"><string>A &amp; B &#x3c; &lt;Ü&gt;</string></property>
    <widget class="TButton" name="B"><property name="text"><string>Go</string></property></widget>
    <widget class="TEdit" name="E"/>
   </widget><tabstops><tabstop>E</tabstop><tabstop>B</tabstop></tabstops></ui>)");
  // The named entities become their characters, while the numeric reference &#x3c; stays as
  // written.
  EXPECT_EQ(layout.Caption, u"A & B &#x3c; <Ü>");
  ASSERT_EQ(layout.Controls.size(), 2u);
  EXPECT_EQ(layout.Controls[0].Name, "E");
  EXPECT_EQ(layout.Controls[1].Name, "B");
  EXPECT_EQ(layout.Controls[1].Text, u"Go");
}

TEST(Layout, WhatIsNoLayoutIsRefused)
{
  // In turn: no text at all, an element never closed, a window without properties, a width with a
  // letter after its digit, and a caption holding 0xC3, a UTF-8 lead byte with no continuation
  // byte after it.
  for (const char* text : {"", "<ui>", "<ui><widget class=\"QWidget\" name=\"F\"></widget></ui>",
                           "<ui><widget class=\"QWidget\" name=\"F\"><property name=\"geometry\"><rect>"
                           "<width>1x</width><height>2</height></rect></property></widget></ui>",
                           "<ui><widget class=\"QWidget\" name=\"F\"><property name=\"windowTitle\">"
                           "<string>\xC3</string></property></widget></ui>"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ReadLayout(text), std::runtime_error);
  }
}

} // namespace
