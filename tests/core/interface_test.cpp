// What the platform layer's interface gives alike on both platforms, each through
// its own code: the layout the window code names, its controls found by name and
// class, and the title taken from the executable's name. The same source on both
// platforms, in each one's window tests.

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "rows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class NamedForm : public TForm {
public:
  explicit NamedForm(const char* Layout) { LoadLayout(Layout); }
  using TForm::Component;
};

TEST(NamedLayout, ALayoutTheProgramDoesNotCarryIsRefused)
{
  try {
    NamedForm form("TNoSuchForm");
    FAIL() << "a form without its layout was made";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The window's layout cannot be read");
  }
}

TEST(NamedLayout, ItsControlsAreFoundByNameAndClass)
{
  NamedForm form("TForm1");
  for (const char* edit : {"Edit1", "Edit2", "Edit3"}) {
    SCOPED_TRACE(edit);
    ASSERT_NE(form.Component<TEdit>(edit), nullptr);
    EXPECT_EQ(form.Component<TButton>(edit), nullptr);
  }
  ASSERT_NE(form.Component<TButton>("Button1"), nullptr);
  EXPECT_EQ(form.Component<TEdit>("Button1"), nullptr);
  EXPECT_EQ(form.Component<TEdit>("Edit4"), nullptr);
  EXPECT_EQ(form.Component<TEdit>("edit1"), nullptr) << "names are matched as written";
  EXPECT_TRUE(form.Component<TEdit>("Edit1")->Text() == u"0,01");
}

struct TitleCase {
  const char* name;
  const char16_t* file;
  const char16_t* title;
};

const TitleCase TitleCases[] = {
    {"AsBuilt", u"cubewhirl", u"cubewhirl"},
    {"UpToTheFirstDot", u"cubewhirl.bin.old", u"cubewhirl"},
    {"RestLowered", u"CubeWHIRL", u"Cubewhirl"},
    {"FirstKept", u"cUBE", u"cube"},
    {"OneLetter", u"X", u"X"},
    {"InAFolder", u"bin.d/CubeWHIRL.exe", u"Cubewhirl"},
};

class Title : public testing::TestWithParam<TitleCase> {};

TEST_P(Title, ComesFromTheExecutablesName)
{
  EXPECT_TRUE(TitleFromFileName(GetParam().file) == GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Table, Title, testing::ValuesIn(TitleCases), RowName);

} // namespace
