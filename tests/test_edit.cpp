// The text field: editing as the platform's fields do, at any length of text.

#include "row_name.h"
#include "platform/edit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include <vector>

namespace {

// One key, or (with a text) the typing of that text.
struct Stroke {
  // Ignored, like the modifiers, when typed is set.
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  // Only the pointer is kept, so the text must outlive the stroke, as a literal does.
  const char* typed = nullptr;
};

Stroke Type(const char* Text)
{
  return {Qt::Key_unknown, Qt::NoModifier, Text};
}

// Shares the cursor field with real positions, which start at 0, so a negative value cannot be
// mistaken for one.
constexpr int SelectAll = -1;

// Positions count UTF-16 units, as QString does, not letters or UTF-8 bytes: in "a\U0001F600b" the
// middle character takes units 1 and 2, so cursor 3 stands between it and the b.
struct EditCase {
  const char* name;
  const char* text;
  int cursor; // or SelectAll
  std::vector<Stroke> strokes;
  const char* result;
  int cursorAfter;
  const char* selectedAfter;
};

// gtest finds this through the argument's namespace, so it must stay beside EditCase; a failure
// then shows the row's name.
void PrintTo(const EditCase& c, std::ostream* os)
{
  *os << c.name;
}

const Qt::KeyboardModifiers Shift = Qt::ShiftModifier, Ctrl = Qt::ControlModifier;

// Strokes build on one another. In CutThenPaste, Shift+End from 2 selects "01", the cut leaves
// "0,", Home goes to 0 and the paste gives "010," with the caret at 2. In
// UndoTakesBackTheTypingOfAWord one undo removes both characters of "12" but not the 5 typed over
// the selection, so those are separate undo steps.
const EditCase EditCases[] = {
    {"TypingReplacesTheSelection", "0,01", SelectAll, {Type("5")}, "5", 1, ""},
    {"TypingInsertsAtTheCaret", "0,01", 1, {Type("x")}, "0x,01", 2, ""},
    {"BackspaceTakesTheCharacterBefore", "0,01", 2, {{Qt::Key_Backspace}}, "001", 1, ""},
    {"BackspaceAtTheStartDoesNothing", "0,01", 0, {{Qt::Key_Backspace}}, "0,01", 0, ""},
    {"DeleteTakesTheCharacterAfter", "0,01", 0, {{Qt::Key_Delete}}, ",01", 0, ""},
    {"DeleteTakesTheSelection", "0,01", SelectAll, {{Qt::Key_Delete}}, "", 0, ""},
    {"HomeThenShiftEndSelectsAll", "0,01", 2, {{Qt::Key_Home}, {Qt::Key_End, Shift}}, "0,01", 4, "0,01"},
    {"ShiftLeftExtendsTheSelection",
     "0,01",
     4,
     {{Qt::Key_Left, Shift}, {Qt::Key_Left, Shift}},
     "0,01",
     2,
     "01"},
    {"LeftCollapsesASelectionToItsStart", "0,01", SelectAll, {{Qt::Key_Left}}, "0,01", 0, ""},
    {"RightCollapsesASelectionToItsEnd", "0,01", SelectAll, {{Qt::Key_Right}}, "0,01", 4, ""},
    {"CtrlASelectsAll", "0,01", 1, {{Qt::Key_A, Ctrl}}, "0,01", 4, "0,01"},
    {"LeftStepsOverASurrogatePair", "a\U0001F600b", 3, {{Qt::Key_Left}}, "a\U0001F600b", 1, ""},
    {"BackspaceTakesAWholeSurrogatePair", "a\U0001F600b", 3, {{Qt::Key_Backspace}}, "ab", 1, ""},
    {"LeftStepsOverACombinedLetter", "e\xCC\x81x", 2, {{Qt::Key_Left}}, "e\xCC\x81x", 0, ""},
    {"BackspaceTakesOnlyTheCombiningMark", "e\xCC\x81x", 2, {{Qt::Key_Backspace}}, "ex", 1, ""},
    {"UndoTakesBackTheTypingOfAWord",
     "0,01",
     SelectAll,
     {Type("5"), Type("12"), {Qt::Key_Z, Ctrl}},
     "5",
     1,
     ""},
    {"UndoTakesBackAReplacedSelection",
     "0,01",
     SelectAll,
     {Type("5"), {Qt::Key_Z, Ctrl}, {Qt::Key_Z, Ctrl}},
     "0,01",
     4,
     "0,01"},
    {"RedoPutsItBack",
     "0,01",
     SelectAll,
     {Type("5"), {Qt::Key_Z, Ctrl}, {Qt::Key_Z, Ctrl | Shift}},
     "5",
     1,
     ""},
    {"CopyThenPaste",
     "0,01",
     SelectAll,
     {{Qt::Key_C, Ctrl}, {Qt::Key_End}, {Qt::Key_V, Ctrl}},
     "0,010,01",
     8,
     ""},
    {"CutThenPaste",
     "0,01",
     2,
     {{Qt::Key_End, Shift}, {Qt::Key_X, Ctrl}, {Qt::Key_Home}, {Qt::Key_V, Ctrl}},
     "010,",
     2,
     ""},
    {"EnterChangesNothing",
     "0,01",
     2,
     {{Qt::Key_Return}, {Qt::Key_Enter, Qt::KeypadModifier}},
     "0,01",
     2,
     ""},
    {"ATabIsNoText", "0,01", 4, {Type("\t")}, "0,01", 4, ""},
};

class Editing : public testing::TestWithParam<EditCase> {};

TEST_P(Editing, GivesTheTextCaretAndSelection)
{
  const EditCase& c = GetParam();
  TEdit edit;
  edit.resize(49, 21);
  edit.setText(QString::fromUtf8(c.text));
  if (c.cursor == SelectAll)
    edit.selectAll();
  else
    edit.setCursorPosition(c.cursor);
  for (const Stroke& s : c.strokes) {
    // keyClicks sends a press and a release for each character, so Type("12") reaches the field as
    // two keystrokes.
    if (s.typed)
      QTest::keyClicks(&edit, QString::fromUtf8(s.typed));
    else
      QTest::keyClick(&edit, s.key, s.modifiers);
  }
  EXPECT_EQ(edit.text(), QString::fromUtf8(c.result));
  EXPECT_EQ(edit.cursorPosition(), c.cursorAfter);
  EXPECT_EQ(edit.selectedText(), QString::fromUtf8(c.selectedAfter));
}

INSTANTIATE_TEST_SUITE_P(Table, Editing, testing::ValuesIn(EditCases), RowName);

TEST(Edit, EnterAndEscapeAreLeftToTheWindow)
{
  TEdit edit;
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    // Built by hand so that its accepted flag can be read after delivery. A key event starts out
    // accepted, so false means the field refused it, and Qt would then offer it to a parent
    // widget.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &press);
    EXPECT_FALSE(press.isAccepted()) << key;
  }
}

// However long the text, the caret is where the field shows it: scrolled into view
// at the end, back at the left edge at the start.
TEST(Edit, TheCaretStaysInViewInAnyLengthOfText)
{
  TEdit edit;
  edit.resize(49, 21);
  // Even at one pixel a digit the text is 10,000,000 pixels wide against a field of 49, so a caret
  // placed without scrolling would be far outside.
  const QString digits(10'000'000, QLatin1Char('7'));
  edit.setText(digits);
  // Asked anew at each call, since a key may move the caret or scroll the text. The rectangle is
  // in the widget's own coordinates, as rect() is.
  const auto caret = [&] { return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
  EXPECT_TRUE(edit.rect().contains(caret().center())) << "at the end";
  EXPECT_GT(caret().center().x(), edit.width() / 2);
  QTest::keyClick(&edit, Qt::Key_Home);
  EXPECT_TRUE(edit.rect().contains(caret().center())) << "at the start";
  EXPECT_LT(caret().center().x(), edit.width() / 4);
  // At 2 pixels a digit or more, 30 digits are wider than the field, so the view has to scroll
  // again on the way.
  for (int i = 0; i < 30; ++i)
    QTest::keyClick(&edit, Qt::Key_Right);
  EXPECT_EQ(edit.cursorPosition(), 30);
  EXPECT_TRUE(edit.rect().contains(caret().center())) << "moved past the right edge";
  QTest::keyClicks(&edit, QStringLiteral("5"));
  EXPECT_EQ(edit.text().size(), digits.size() + 1);
  EXPECT_EQ(edit.text().at(30), QLatin1Char('5'));
}

TEST(Edit, AClickPlacesTheCaretAndADoubleClickSelectsAWord)
{
  TEdit edit;
  edit.resize(200, 21);
  edit.setText(QStringLiteral("12 345"));
  QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(1, 10));
  EXPECT_EQ(edit.cursorPosition(), 0);
  QTest::mouseClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(199, 10));
  EXPECT_EQ(edit.cursorPosition(), 6);
  // The click before left the caret at the end of the text, so 5 pixels to its left lies within
  // "345". Without that click the point would depend on where the caret happened to be.
  const int x = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() - 5;
  QTest::mouseDClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
  EXPECT_EQ(edit.selectedText(), "345");
}

TEST(Edit, IsEditableTextToAScreenReaderWithItsTextAsValue)
{
  TEdit edit;
  edit.setText(QStringLiteral("0,5"));
  // Qt keeps and owns this interface, so the test must not delete it.
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&edit);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Value), "0,5");
  EXPECT_TRUE(a->state().editable);
}

} // namespace
