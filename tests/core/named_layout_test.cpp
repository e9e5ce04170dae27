// The window code names its layout, and finds its controls by name and class. The
// same source on both platforms, in each one's window tests.

#include "platform/controls.h"
#include "platform/forms.h"

#include <gtest/gtest.h>

#include <stdexcept>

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

} // namespace
