// The text with a gap: any run of edits leaves the text a plain string would hold.

#include "core/textbuffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::u16string Whole(const TTextBuffer& b)
{
  std::u16string s(b.Size(), u'?');
  b.Copy(0, b.Size(), s.data());
  return s;
}

TEST(TextBuffer, AnyRunOfEditsLeavesWhatAStringWould)
{
  std::mt19937 random(20261222);
  TTextBuffer buffer;
  std::u16string model;
  for (int i = 0; i < 5000; ++i) {
    const std::size_t from = model.empty() ? 0 : random() % (model.size() + 1);
    const std::size_t to = from + (random() % 4 == 0 ? random() % (model.size() - from + 1) : 0);
    // Mostly typing (one character), now and then a paste of up to 300.
    std::u16string with(random() % 8 == 0 ? random() % 300 : random() % 2, u' ');
    for (char16_t& c : with)
      c = static_cast<char16_t>(u'a' + random() % 26);
    if (to == from && random() % 3 == 0) {
      // An insert made ready ahead, now and then for another place or length (it must
      // then go the plain way).
      const int stale = static_cast<int>(random() % 4);
      TTextBuffer::TReady ready = TTextBuffer::Ready(model.size() + (stale == 1), from + (stale == 2), with);
      buffer.Insert(from, with, std::move(ready));
    } else {
      buffer.Replace(from, to, with);
    }
    model.replace(from, to - from, with);
    ASSERT_EQ(buffer.Size(), model.size()) << "edit " << i;
    if (i % 97 == 0) {
      ASSERT_EQ(Whole(buffer), model) << "edit " << i;
    }
    if (!model.empty()) {
      const std::size_t at = random() % model.size();
      ASSERT_EQ(buffer.At(at), model[at]) << "edit " << i;
    }
  }
  EXPECT_EQ(std::u16string(buffer.View()), model);
  buffer.Replace(3, 3, u"xyz");
  model.insert(3, u"xyz");
  EXPECT_EQ(Whole(buffer), model) << "an edit after the gap went to the end";
}

TEST(TextBuffer, AStretchAcrossTheGapIsCopiedWhole)
{
  TTextBuffer buffer;
  buffer.Replace(0, 0, u"0123456789");
  buffer.Replace(5, 5, u"ab"); // the gap is now after "01234ab"
  std::u16string part(6, u'?');
  buffer.Copy(4, 10, part.data());
  EXPECT_EQ(part, u"4ab567");
  EXPECT_EQ(buffer.BytesToReplace(0, 1), 0u) << "typing into the gap allocates nothing";
}

} // namespace
