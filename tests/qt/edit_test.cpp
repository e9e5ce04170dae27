// The text field beside Qt's own line edit: the same keys, mouse and input methods
// on both must leave the same text, caret, selection, clipboards, undo and pixels,
// and tell a screen reader the same. Two differences are our own, and their rows say
// what the field does instead; where a line edit is at fault (a reader's question it
// never answers, text it pads with spaces, undo it does not tell), the field is not.

#include "address_space.h"
#include "rows.h"
#include "platform/qt/edit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <QTextCharFormat>
#include <QInputMethodEvent>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <typeinfo>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using rows::PrintTo;

// Where the mouse goes: just right of a character boundary (as the line edit shows
// it when the row starts), or some pixels past the field's left or right edge.
struct X {
  // Says what the number is measured from. For Boundary it is an index into the x positions taken
  // from the row's starting text; for the two edges it is a distance in pixels.
  enum From { Boundary, LeftEdge, RightEdge } from;
  int at;
};
// The index counts UTF-16 units of the text the row starts with, even when earlier steps have
// changed the text since.
X At(int Boundary)
{
  return {X::Boundary, Boundary};
}
// Positive is outside the field, negative inside: in a field of 120 pixels, 20 gives x = 140 and
// -3 gives x = 117.
X PastRight(int Pixels)
{
  return {X::RightEdge, Pixels};
}
// The number is the x itself, so here positive is inside the field and negative outside: 20 gives
// x = 20, -15 a point 15 pixels left of the field.
X PastLeft(int Pixels)
{
  return {X::LeftEdge, Pixels};
}

struct Key {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
struct Type {
  const char* text;
};
// Drop: another program's text (the row's clipboard text) dragged in and let go.
enum class Mouse { Click, ShiftClick, DoubleClick, TripleClick, Press, Move, Release, MiddleClick, Drop };
struct Pointer {
  Mouse what;
  X x;
  // Added to y = 12 in a field 24 pixels high, so 40 gives y = 52, well below the field, and -40 a
  // point well above it.
  int dy = 0; // from the middle of the field
};
// One event of an input method: what it composes (with a caret of its own, and
// underlined when it says so), what it commits over which stretch around the caret,
// and where it puts the selection.
struct Ime {
  const char* preedit = "";
  const char* commit = "";
  int replaceFrom = 0, replaceLength = 0;
  int caret = -1; // the Cursor attribute's place in the preedit; none where -1
  bool caretShown = true;
  int selectFrom = -1, selectLength = 0; // the Selection attribute; none where selectFrom is -1
  bool underlined = false;
};
// A composition: the input method's events, one after another, as nothing else
// reaches the field while it composes.
struct Compose {
  std::vector<Ime> events;
};
using Step = std::variant<Key, Type, Pointer, Compose>;

// No caret position is negative, so Start can tell this value from a real one.
constexpr int SelectAll = -1;

// One row: the state a field starts in and the steps played on it. There is no expected result,
// because Qt's line edit, given the same row, supplies it.
struct OracleCase {
  const char* name;
  const char* text;
  // Counted in UTF-16 units, not in bytes or characters: in an "a", an emoji and a "b", position 3
  // is just after the emoji, which takes two units.
  int cursor;          // or SelectAll
  // It may lie on either side of the caret: cursor 4 with 2 here selects 2 to 4 with the caret at
  // the right end, cursor 2 with 4 selects the same with the caret at the left end.
  int selectFrom = -1; // with cursor: a selection from here to the caret
  // Also the text that a Drop step carries. When it is empty, Play puts a marker text on the
  // clipboard instead.
  const char* clipboard = "";
  std::vector<Step> steps;
  int width = 120;
};

const Qt::KeyboardModifiers Shift = Qt::ShiftModifier, Ctrl = Qt::ControlModifier, Alt = Qt::AltModifier;
// Redo is Ctrl+Shift+Z here; Ctrl+Y has a row of its own.
const Key CtrlZ{Qt::Key_Z, Ctrl}, Redo{Qt::Key_Z, Ctrl | Shift}, Backspace{Qt::Key_Backspace};
const Key CtrlRight{Qt::Key_Right, Ctrl}, CtrlLeft{Qt::Key_Left, Ctrl};

// Macros and not constants, so that a row can join them with the literals beside them, as in "abc
// " HEBREW " def".
#define HEBREW "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d"
#define ARABIC "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd9\x83"
// 56 characters, so a row that starts at 56 has its caret at the end, with the text scrolled in a
// field of 120 pixels.
#define LONG "alpha beta gamma delta epsilon zeta eta theta iota kappa"

// A word longer than the field looks around the caret for its stops at first.
const std::string LongWord = std::string(300, 'a') + " b " + std::string(300, 'c');

// Past what is laid out whole.
const std::string Sevens(TQtEdit::WholeLayoutLength + 1000, '7');

const OracleCase OracleCases[] = {
    // Typing and the plain keys.
    {"TypingReplacesTheSelection", "0,01", SelectAll, -1, "", {Type{"5"}}},
    {"TypingInsertsAtTheCaret", "0,01", 1, -1, "", {Type{"x"}}},
    {"BackspaceTakesTheCharacterBefore", "0,01", 2, -1, "", {Backspace}},
    {"BackspaceAtTheStartDoesNothing", "0,01", 0, -1, "", {Backspace}},
    {"ShiftBackspaceIsBackspace", "0,01", 2, -1, "", {Key{Qt::Key_Backspace, Shift}}},
    {"AltBackspace", "0,01", 2, -1, "", {Type{"7"}, Key{Qt::Key_Backspace, Alt}}},
    {"DeleteTakesTheCharacterAfter", "0,01", 0, -1, "", {Key{Qt::Key_Delete}}},
    {"DeleteTakesTheSelection", "0,01", SelectAll, -1, "", {Key{Qt::Key_Delete}}},
    {"CtrlD", "0,01", 1, -1, "", {Key{Qt::Key_D, Ctrl}}},
    {"HomeThenShiftEnd", "0,01", 2, -1, "", {Key{Qt::Key_Home}, Key{Qt::Key_End, Shift}}},
    {"ShiftLeftExtendsTheSelection", "0,01", 4, -1, "", {Key{Qt::Key_Left, Shift}, Key{Qt::Key_Left, Shift}}},
    {"LeftWithASelection", "abcdef", 4, 2, "", {Key{Qt::Key_Left}}},
    {"RightWithASelection", "abcdef", 2, 4, "", {Key{Qt::Key_Right}}},
    {"LeftWithAllSelected", "0,01", SelectAll, -1, "", {Key{Qt::Key_Left}}},
    {"CtrlASelectsAll", "0,01", 1, -1, "", {Key{Qt::Key_A, Ctrl}}},
    {"UpAndDownDoNothing", "0,01", 2, -1, "", {Key{Qt::Key_Up}, Key{Qt::Key_Down}}},
    {"CtrlE", "0,01", 1, -1, "", {Key{Qt::Key_E, Ctrl}}},
    {"EnterChangesNothing", "0,01", 2, -1, "", {Key{Qt::Key_Return}, Key{Qt::Key_Enter, Qt::KeypadModifier}}},
    {"ATabIsNoText", "0,01", 4, -1, "", {Type{"\t"}}},
    {"LeftStepsOverASurrogatePair", "a\U0001F600b", 3, -1, "", {Key{Qt::Key_Left}}},
    {"BackspaceTakesAWholeSurrogatePair", "a\U0001F600b", 3, -1, "", {Backspace}},
    {"LeftStepsOverACombinedLetter", "e\xCC\x81x", 2, -1, "", {Key{Qt::Key_Left}}},
    {"BackspaceTakesOnlyTheCombiningMark", "e\xCC\x81x", 2, -1, "", {Backspace}},
    {"DeleteTakesTheWholeCombinedLetter", "e\xCC\x81x", 0, -1, "", {Key{Qt::Key_Delete}}},

    // Words.
    {"CtrlRightGoesToTheNextWordsStart", "alpha beta-gamma delta", 0, -1, "", {CtrlRight}},
    {"CtrlRightStopsAtAHyphen", "alpha beta-gamma delta", 0, -1, "", {CtrlRight, CtrlRight, CtrlRight}},
    {"CtrlLeftStopsAtAHyphen", "alpha beta-gamma delta", 22, -1, "", {CtrlLeft, CtrlLeft, CtrlLeft}},
    {"CtrlLeftToTheStart",
     "alpha beta-gamma delta",
     22,
     -1,
     "",
     {CtrlLeft, CtrlLeft, CtrlLeft, CtrlLeft, CtrlLeft}},
    {"WordsOfPunctuationAndDigits",
     "0,001 (5e-3).",
     0,
     -1,
     "",
     {CtrlRight, CtrlRight, CtrlRight, CtrlRight, CtrlRight}},
    {"CtrlShiftRightSelectsWords",
     "alpha beta gamma",
     0,
     -1,
     "",
     {Key{Qt::Key_Right, Ctrl | Shift}, Key{Qt::Key_Right, Ctrl | Shift}}},
    {"CtrlShiftLeftSelectsAWord", "alpha beta gamma", 16, -1, "", {Key{Qt::Key_Left, Ctrl | Shift}}},
    {"CtrlDeleteTakesTheWordAndItsSpace", "alpha beta", 0, -1, "", {Key{Qt::Key_Delete, Ctrl}}},
    {"CtrlBackspaceTakesTheWordBefore", "alpha beta", 8, -1, "", {Key{Qt::Key_Backspace, Ctrl}}},
    {"CtrlShiftBackspaceTakesTheWordBefore", "alpha beta", 8, -1, "", {Key{Qt::Key_Backspace, Ctrl | Shift}}},
    {"CtrlShiftBackspaceAtTheStart", "alpha", 0, -1, "", {Key{Qt::Key_Backspace, Ctrl | Shift}}},
    {"CtrlKTakesTheRestOfTheLine", "alpha beta", 3, -1, "", {Key{Qt::Key_K, Ctrl}}},
    {"CtrlUTakesTheLine", "alpha beta", 3, -1, "", {Key{Qt::Key_U, Ctrl}}},

    // Undo and redo steps.
    {"UndoAfterTypingOverAllOfIt", "abc", SelectAll, -1, "", {Type{"xyz"}, CtrlZ}},
    {"RedoAfterTypingOverAllOfIt", "abc", SelectAll, -1, "", {Type{"xyz"}, CtrlZ, Redo}},
    {"UndoTakesBackThreeBackspaces", "abcdef", 6, -1, "", {Backspace, Backspace, Backspace, CtrlZ}},
    {"UndoAndRedoThreeBackspaces", "abcdef", 6, -1, "", {Backspace, Backspace, Backspace, CtrlZ, Redo}},
    {"UndoTakesTypingAndBackspacesApart",
     "abcdef",
     6,
     -1,
     "",
     {Type{"gh"}, Backspace, Type{"i"}, CtrlZ, CtrlZ}},
    {"UndoAllThenRedoAll",
     "abcdef",
     6,
     -1,
     "",
     {Type{"gh"}, Backspace, Type{"i"}, CtrlZ, CtrlZ, CtrlZ, Redo, Redo, Redo}},
    {"UndoStopsWhereTheCaretMoved",
     "abcdef",
     2,
     -1,
     "",
     {Type{"x"}, Key{Qt::Key_Right}, Type{"y"}, CtrlZ, CtrlZ}},
    {"RedoAfterTheCaretMoved",
     "abcdef",
     2,
     -1,
     "",
     {Type{"x"}, Key{Qt::Key_Right}, Type{"y"}, CtrlZ, CtrlZ, Redo}},
    {"UndoOfADeletedSelectionSelectsItAgain",
     "abcdef",
     2,
     -1,
     "",
     {Key{Qt::Key_Right, Shift}, Key{Qt::Key_Right, Shift}, Key{Qt::Key_Delete}, CtrlZ}},
    {"RedoOfADeletedSelection",
     "abcdef",
     2,
     -1,
     "",
     {Key{Qt::Key_Right, Shift}, Key{Qt::Key_Right, Shift}, Key{Qt::Key_Delete}, CtrlZ, Redo}},
    {"UndoOfTypingOverALeftwardSelection",
     "abcdef",
     4,
     -1,
     "",
     {Key{Qt::Key_Left, Shift}, Key{Qt::Key_Left, Shift}, Type{"Q"}, CtrlZ}},
    {"RedoOfTypingOverALeftwardSelection",
     "abcdef",
     4,
     -1,
     "",
     {Key{Qt::Key_Left, Shift}, Key{Qt::Key_Left, Shift}, Type{"Q"}, CtrlZ, Redo}},
    {"UndoTakesBackThreeDeletes",
     "abcdef",
     0,
     -1,
     "",
     {Key{Qt::Key_Delete}, Key{Qt::Key_Delete}, Key{Qt::Key_Delete}, CtrlZ}},
    {"UndoOfAPasteIsAStepOfItsOwn",
     "abc",
     3,
     -1,
     "PP",
     {Type{"x"}, Key{Qt::Key_V, Ctrl}, Type{"y"}, CtrlZ, CtrlZ}},
    {"CtrlRightOverALongWord", LongWord.c_str(), 0, -1, "", {CtrlRight, CtrlRight, CtrlRight}},
    {"CtrlLeftOverALongWord", LongWord.c_str(), 605, -1, "", {CtrlLeft, CtrlLeft, CtrlLeft}},
    {"CtrlShiftRightSelectsALongWord", LongWord.c_str(), 0, -1, "", {Key{Qt::Key_Right, Ctrl | Shift}}},
    // Inside a sequence of emoji joined by a zero-width joiner, Delete takes what a
    // line edit's text layout says is one character.
    {"DeleteInsideAJoinedEmoji",
     "a\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9"
     "b",
     3,
     -1,
     "",
     {Key{Qt::Key_Delete}}},
    {"DeleteBeforeAJoinedEmoji",
     "a\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa9"
     "b",
     1,
     -1,
     "",
     {Key{Qt::Key_Delete}}},
    // Ctrl+Home and Ctrl+End are the field's own; with Shift a line edit does nothing.
    {"CtrlShiftEndDoesNothing", "0,01 2", 2, -1, "", {Key{Qt::Key_End, Ctrl | Shift}}},
    {"CtrlShiftHomeDoesNothing", "0,01 2", 4, 3, "", {Key{Qt::Key_Home, Ctrl | Shift}}},
    {"CtrlDeleteAfterAShiftClickBack",
     "",
     0,
     -1,
     "",
     {Key{Qt::Key_K, Shift}, Type{","}, Pointer{Mouse::ShiftClick, At(0)}, Key{Qt::Key_Delete, Ctrl}}},
    {"CtrlDeleteWithTheCaretBeforeASelection", ",k", 0, 1, "", {Key{Qt::Key_Delete, Ctrl}}},
    {"CtrlBackspaceWithTheCaretAfterASelection", "k,", 2, 1, "", {Key{Qt::Key_Backspace, Ctrl}}},
    {"CtrlBackspaceWithASelection", "bar", 3, 2, "", {Key{Qt::Key_Backspace, Ctrl}}},
    {"CtrlDeleteWithASelection", "foo bar", 1, 2, "", {Key{Qt::Key_Delete, Ctrl}}},
    {"CtrlBackspaceAtTheStart", "abc", 0, -1, "", {Key{Qt::Key_Backspace, Ctrl}}},
    {"CtrlDeleteAtTheEnd", "abc", 3, -1, "", {Key{Qt::Key_Delete, Ctrl}}},
    {"UndoOfCtrlBackspaceSelectsTheWord", "alpha beta", 2, -1, "", {Key{Qt::Key_Backspace, Ctrl}, CtrlZ}},
    {"UndoWithNothingToUndo", "abc", 1, -1, "", {CtrlZ}},
    {"UndoWithNothingToUndoKeepsTheSelection", "abc", 3, 1, "", {CtrlZ}},
    {"RedoWithNothingToRedoKeepsTheSelection", "abc", 3, 1, "", {Redo}},
    {"RedoAfterAnUndoThenNothingMoreToRedo",
     "abc",
     3,
     -1,
     "",
     {Type{"d"}, CtrlZ, Redo, Key{Qt::Key_Left, Shift}, Redo}},
    {"CtrlYAfterAnUndo", "abc", 3, -1, "", {Type{"d"}, CtrlZ, Key{Qt::Key_Y, Ctrl}}},
    {"UndoOfACut", "abcdef", 1, 4, "", {Key{Qt::Key_X, Ctrl}, CtrlZ}},

    // The clipboard.
    {"CopyThenPaste",
     "0,01",
     SelectAll,
     -1,
     "",
     {Key{Qt::Key_C, Ctrl}, Key{Qt::Key_End}, Key{Qt::Key_V, Ctrl}}},
    // With nothing selected, a cut takes nothing and leaves the clipboard as it was.
    {"CutWithNothingSelectedKeepsTheText",
     "0,01 2",
     0,
     -1,
     "PP",
     {Key{Qt::Key_X, Ctrl}, Key{Qt::Key_V, Ctrl}}},
    {"ShiftDeleteWithNothingSelectedKeepsTheText", "0,01 2", 0, -1, "", {Key{Qt::Key_Delete, Shift}}},
    {"CutThenPaste",
     "0,01",
     2,
     -1,
     "",
     {Key{Qt::Key_End, Shift}, Key{Qt::Key_X, Ctrl}, Key{Qt::Key_Home}, Key{Qt::Key_V, Ctrl}}},
    {"ShiftDeleteAndShiftInsert",
     "0,01",
     1,
     3,
     "",
     {Key{Qt::Key_Delete, Shift}, Key{Qt::Key_Home}, Key{Qt::Key_Insert, Shift}}},
    {"CtrlInsertCopies", "0,01", 0, 2, "", {Key{Qt::Key_Insert, Ctrl}}},
    {"PasteReplacesTheSelection", "0,01", 1, 3, "9", {Key{Qt::Key_V, Ctrl}}},

    // Right to left: the arrows go the way the text runs, and a text that fits lies
    // against the right edge.
    {"RightInHebrewGoesBack", HEBREW, 3, -1, "", {Key{Qt::Key_Right}, Key{Qt::Key_Right}}},
    {"LeftInHebrewGoesOn", HEBREW, 0, -1, "", {Key{Qt::Key_Left}, Key{Qt::Key_Left}}},
    {"CtrlLeftInHebrewGoesToTheNextWord", HEBREW, 0, -1, "", {CtrlLeft}},
    {"CtrlRightInHebrewGoesToTheWordsStart", HEBREW, 7, -1, "", {CtrlRight}},
    {"ShiftLeftInArabicSelectsOn", ARABIC, 0, -1, "", {Key{Qt::Key_Left, Shift}, Key{Qt::Key_Left, Shift}}},
    {"ArrowsThroughMixedText",
     "abc " HEBREW " def",
     0,
     -1,
     "",
     {Key{Qt::Key_Right}, Key{Qt::Key_Right}, Key{Qt::Key_Right}, Key{Qt::Key_Right}, Key{Qt::Key_Right},
      Key{Qt::Key_Right}}},
    {"ArrowsThroughMixedRightToLeftText",
     HEBREW " abc",
     0,
     -1,
     "",
     {Key{Qt::Key_Left}, Key{Qt::Key_Left}, Key{Qt::Key_Left}, Key{Qt::Key_Right}}},
    {"AClickInHebrew", HEBREW, 0, -1, "", {Pointer{Mouse::Click, At(3)}}},
    // The text's way is its first character's that has one: an emoji has none, and
    // is one character of two UTF-16 units.
    {"LeftInAnEmojiThenHebrew", "\xf0\x9f\x98\x80\xd7\x90\xd7\x91", 4, -1, "", {Key{Qt::Key_Left}}},
    {"AClickInAnEmojiThenHebrew",
     "\xf0\x9f\x98\x80\xd7\x90\xd7\x91",
     0,
     -1,
     "",
     {Pointer{Mouse::Click, PastLeft(10)}}},
    // In a field of the layout's 49 pixels, scrolled to the caret at the end.
    {"AClickInANarrowScrolledField", "0,0123456789", 12, -1, "", {Pointer{Mouse::Click, PastLeft(20)}}, 49},
    {"AClickNearTheRightOfANarrowScrolledField",
     "0,0123456789",
     12,
     -1,
     "",
     {Pointer{Mouse::Click, PastRight(-8)}},
     49},
    {"ADragInANarrowScrolledField",
     "0,0123456789",
     12,
     -1,
     "",
     {Pointer{Mouse::Press, PastRight(-6)}, Pointer{Mouse::Move, PastLeft(12)},
      Pointer{Mouse::Release, PastLeft(12)}},
     49},
    {"HomeThenAClickInANarrowField",
     "0,0123456789",
     12,
     -1,
     "",
     {Key{Qt::Key_Home}, Pointer{Mouse::Click, PastLeft(30)}},
     49},
    // The text scrolls when it is painted, as a line edit's: not to a caret that has
    // moved on before that.
    {"AClickInANarrowFieldAfterTheCaretMovedBack",
     "bEEa\xd8\xb9\xd8\xb9"
     "b ",
     1,
     7,
     "",
     {Pointer{Mouse::Click, At(5)}},
     49},
    {"AClickLeftOfAShortHebrewText", HEBREW, 0, -1, "", {Pointer{Mouse::Click, PastLeft(-10)}}},
    {"ADoubleClickInArabic", ARABIC, 0, -1, "", {Pointer{Mouse::DoubleClick, At(2)}}},

    // The mouse.
    {"AClickPlacesTheCaret", "12 345", 0, -1, "", {Pointer{Mouse::Click, At(3)}}},
    {"AClickPastTheEnd", "12 345", 0, -1, "", {Pointer{Mouse::Click, PastRight(-3)}}},
    {"AShiftClickExtends", "12 345", 1, -1, "", {Pointer{Mouse::ShiftClick, At(4)}}},
    {"ADoubleClickSelectsAWord", "alpha beta gamma", 0, -1, "", {Pointer{Mouse::DoubleClick, At(7)}}},
    {"ADoubleClickOnASpace", "alpha  beta", 0, -1, "", {Pointer{Mouse::DoubleClick, At(5)}}},
    {"ADoubleClickOnPunctuation", "0,001 (5e-3)", 0, -1, "", {Pointer{Mouse::DoubleClick, At(7)}}},
    {"ADoubleClickThenADrag",
     "alpha beta gamma",
     0,
     -1,
     "",
     {Pointer{Mouse::DoubleClick, At(2)}, Pointer{Mouse::Move, At(8)}, Pointer{Mouse::Release, At(8)}}},
    {"ATripleClickSelectsAll", "alpha beta gamma", 0, -1, "", {Pointer{Mouse::TripleClick, At(2)}}},
    {"ADragSelects",
     "alpha beta gamma",
     0,
     -1,
     "",
     {Pointer{Mouse::Press, At(1)}, Pointer{Mouse::Move, At(9)}, Pointer{Mouse::Release, At(9)}}},
    {"ADragPastTheRightEdgeScrolls",
     LONG,
     0,
     -1,
     "",
     {Pointer{Mouse::Press, At(1)}, Pointer{Mouse::Move, PastRight(20)}, Pointer{Mouse::Move, PastRight(20)},
      Pointer{Mouse::Move, PastRight(70)}, Pointer{Mouse::Release, PastRight(70)}}},
    {"ADragPastTheLeftEdgeScrolls",
     LONG,
     56,
     -1,
     "",
     {Pointer{Mouse::Press, PastRight(-5)}, Pointer{Mouse::Move, PastLeft(-15)},
      Pointer{Mouse::Move, PastLeft(-50)}, Pointer{Mouse::Release, PastLeft(-50)}}},
    {"ADragFarBelowSelectsToTheEnd",
     "alpha beta gamma",
     0,
     -1,
     "",
     {Pointer{Mouse::Press, At(2)}, Pointer{Mouse::Move, At(3), 40}, Pointer{Mouse::Release, At(3), 40}}},
    {"ADragFarAboveSelectsToTheStart",
     "alpha beta gamma",
     0,
     -1,
     "",
     {Pointer{Mouse::Press, At(9)}, Pointer{Mouse::Move, At(8), -40}, Pointer{Mouse::Release, At(8), -40}}},
    {"AMiddleClickPastesTheSelection",
     "alpha beta",
     0,
     -1,
     "",
     {Pointer{Mouse::DoubleClick, At(7)}, Pointer{Mouse::MiddleClick, At(2)}}},
    {"AMiddleClickPasteIsAnUndoStepOfItsOwn",
     "alpha beta",
     0,
     -1,
     "",
     {Pointer{Mouse::DoubleClick, At(7)}, Pointer{Mouse::MiddleClick, At(2)}, Type{"x"}, CtrlZ}},
    {"TypingThenAMiddleClickPasteUndoneOneByOne",
     "alpha beta",
     0,
     -1,
     "",
     {Pointer{Mouse::DoubleClick, At(7)}, Key{Qt::Key_End}, Type{"yz"}, Pointer{Mouse::MiddleClick, At(2)},
      CtrlZ, CtrlZ}},
    {"AMiddleClickPasteWhereTheCaretIs",
     "alpha beta",
     0,
     -1,
     "",
     {Pointer{Mouse::DoubleClick, At(7)}, Key{Qt::Key_End}, Type{"yz"},
      Pointer{Mouse::MiddleClick, PastRight(-3)}, Type{"w"}, CtrlZ}},
    {"AMiddleClickPasteWhereTheCaretIsUndoneTwice",
     "alpha beta",
     0,
     -1,
     "",
     {Pointer{Mouse::DoubleClick, At(7)}, Key{Qt::Key_End}, Type{"yz"},
      Pointer{Mouse::MiddleClick, PastRight(-3)}, Type{"w"}, CtrlZ, CtrlZ}},
    // Where the keys are X11's, Ctrl+Shift+Insert pastes the primary selection.
    {"CtrlShiftInsertPastesThePrimarySelection",
     "alpha beta",
     0,
     -1,
     "xy",
     {Pointer{Mouse::DoubleClick, At(7)}, Key{Qt::Key_End}, Key{Qt::Key_Insert, Ctrl | Shift}}},
    {"ARightClickMovesNothing",
     "alpha beta",
     0,
     -1,
     "",
     {Pointer{Mouse::Click, At(3)}, Key{Qt::Key_Right, Shift}}},
    // Input methods.
    {"APreeditShowsAtTheCaret",
     "ab",
     1,
     -1,
     "",
     {Compose{{{.preedit = "\xe4\xb8\xad\xe6\x96\x87xy", .underlined = true}}}}},
    {"APreeditHasTheInputMethodsCaret",
     "ab",
     1,
     -1,
     "",
     {Compose{{{.preedit = "\xe4\xb8\xad\xe6\x96\x87xy", .caret = 2}}}}},
    {"AHiddenPreeditCaret",
     "ab",
     1,
     -1,
     "",
     {Compose{{{.preedit = "xyz", .caret = 1, .caretShown = false}}}}},
    {"APreeditOverASelectionTakesIt", "abcd", 3, 1, "", {Compose{{{.preedit = "x"}}}}},
    {"ACommitTakesThePreeditsPlace",
     "ab",
     1,
     -1,
     "",
     {Compose{{{.preedit = "x"}, {.commit = "\xe4\xb8\xad"}}}}},
    {"ACancelledPreeditLeavesNothing", "ab", 1, -1, "", {Compose{{{.preedit = "x"}, {}}}}},
    {"ACommitOverTheTwoBeforeTheCaret",
     "abcd",
     3,
     -1,
     "",
     {Compose{{{.commit = "Z", .replaceFrom = -2, .replaceLength = 2}}}}},
    {"ACommitOverTheOneAfterTheCaret",
     "abcd",
     1,
     -1,
     "",
     {Compose{{{.commit = "Z", .replaceFrom = 1, .replaceLength = 1}}}}},
    {"AReplacementWithoutACommit", "abcd", 3, -1, "", {Compose{{{.replaceFrom = -2, .replaceLength = 1}}}}},
    {"ASelectionAttributeSelects", "abcd", 0, -1, "", {Compose{{{.selectFrom = 1, .selectLength = 2}}}}},
    {"ASelectionAttributeRunningBack", "abcd", 0, -1, "", {Compose{{{.selectFrom = 3, .selectLength = -2}}}}},
    {"AnEmptySelectionAttributePlacesTheCaret", "abcd", 4, 1, "", {Compose{{{.selectFrom = 2}}}}},
    {"HalfAPairLeftAloneHasNoDirection",
     "\xd7\x90\xf0\x9f\x98\x80\xd7\x90",
     0,
     -1,
     "",
     {Compose{{{.selectFrom = 0, .selectLength = 2}}}, Backspace}},
    {"ACommitThenUndo", "ab", 2, -1, "", {Type{"c"}, Compose{{{.preedit = "x"}, {.commit = "xy"}}}, CtrlZ}},
    {"APreeditScrolledInANarrowField",
     "0,0123456789",
     12,
     -1,
     "",
     {Compose{{{.preedit = "abcdefgh", .caret = 3}}}},
     49},
    {"ADropGoesInWhereItIsLet", "alpha beta", 0, -1, "xy", {Pointer{Mouse::Drop, At(6)}}},
    {"ADropOverTheSelection", "alpha beta", 6, 2, "xy", {Pointer{Mouse::Drop, At(3)}}},
    {"ADropThenUndo", "alpha beta", 0, -1, "xy", {Pointer{Mouse::Drop, At(2)}, CtrlZ}},
    {"TypingAfterScrollingToTheEnd",
     LONG,
     0,
     -1,
     "",
     {Key{Qt::Key_End}, Type{"xyz"}, Pointer{Mouse::Click, PastLeft(15)}}},

    // A text longer than is laid out whole scrolls as a line edit's: opened with the
    // caret far in, it has the caret at the right; it goes on from there.
    {"ALongTextOpensWithTheCaretAtTheRight", Sevens.c_str(), 2500, -1, "", {}},
    {"ALongTextScrollsAsTheCaretGoesRight", Sevens.c_str(), 2500, -1, "", {Key{Qt::Key_Right}, Type{"123"}}},
    {"ALongTextGoesHome", Sevens.c_str(), 2500, -1, "", {Key{Qt::Key_Home}}},
    {"ALongTextsCaretPlacedFarBackByAnInputMethod",
     Sevens.c_str(),
     2500,
     -1,
     "",
     {Compose{{{.selectFrom = 1000, .selectLength = 0}}}}},
};

// Each step's outcome printed, for the fuzz test's reproducer (FIELD_FUZZ_TRACE).
bool Trace = false;

// The clipboards are shared: each run starts them from the same texts.
const QString Nothing = QStringLiteral("(nothing)");

struct Outcome {
  QString text, selected, clipboard, primary;
  int cursor;
  bool dropTaken;
  QRect caretRect; // given to input methods
  bool canUndo, canRedo;
  // A state no edit should leave, which a line edit sometimes does: a selection from
  // -1 (a redo over a selection), a caret past the text.
  bool broken = false;
  // The text has never been longer than the field lays out whole.
  bool laidOutWhole = true;
};

template <class Field>
void Send(Field& f, const Ime& Event)
{
  QList<QInputMethodEvent::Attribute> attributes;
  const QString preedit = QString::fromUtf8(Event.preedit);
  if (Event.caret >= 0)
    attributes.append({QInputMethodEvent::Cursor, Event.caret, Event.caretShown ? 1 : 0});
  if (Event.underlined) {
    QTextCharFormat format;
    format.setFontUnderline(true);
    attributes.append({QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), format});
  }
  if (Event.selectFrom >= 0)
    attributes.append({QInputMethodEvent::Selection, Event.selectFrom, Event.selectLength});
  // An input method replaces only text that is there, which it reads around the caret:
  // a line edit given a stretch past the text's end pads the text with spaces.
  // (What is selected goes first.)
  const int caret = f.hasSelectedText() ? f.selectionStart() : f.cursorPosition();
  const int after = static_cast<int>(f.text().size() - f.selectedText().size()) - caret;
  const int from = std::clamp(Event.replaceFrom, -caret, after);
  const int length = std::min(Event.replaceLength, after - from);
  QInputMethodEvent e(preedit, attributes);
  e.setCommitString(QString::fromUtf8(Event.commit), from, length);
  QCoreApplication::sendEvent(&f, &e);
}

// A template because the two fields are compared through the same calls, without a common base
// beyond QWidget.
template <class Field>
void Send(Field& f, QEvent::Type Type, QPoint At, Qt::MouseButton Button,
          Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
  // Qt reports the buttons held after the event: a release no longer counts its own button, a
  // press does. A move is sent as part of a drag, with the left button down.
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton
                                : Type == QEvent::MouseMove        ? Qt::MouseButtons(Qt::LeftButton)
                                                                   : Qt::MouseButtons(Button);
  // No button causes a move, so its button is NoButton even while one is held.
  QMouseEvent e(Type, QPointF(At), f.mapToGlobal(QPointF(At)),
                Type == QEvent::MouseMove ? Qt::NoButton : Button, held, Modifiers);
  // sendEvent delivers at once and takes no ownership, so an event on the stack will do.
  QCoreApplication::sendEvent(&f, &e);
}

// Paints, as an event loop would between the steps: a line edit scrolls there. One
// pixel of it, as the pixels are not what is compared here, and the scrolling does
// not depend on what is to be painted.
template <class Field>
void Paint(Field& f)
{
  QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
  f.render(&pixel, QPoint(), QRegion(0, 0, 1, 1), QWidget::RenderFlags());
}

template <class Field>
void Start(Field& f, const OracleCase& c)
{
  f.setText(QString::fromUtf8(c.text));
  if (c.cursor == SelectAll)
    f.selectAll();
  else if (c.selectFrom >= 0)
    f.setSelection(c.selectFrom, c.cursor - c.selectFrom);
  else
    f.setCursorPosition(c.cursor);
}

// The x of each boundary, as the line edit shows the row's text when it starts.
// Only those that the row's pointer steps use: a long text has thousands.
std::vector<int> Boundaries(const OracleCase& c)
{
  std::vector<int> used;
  for (const Step& s : c.steps)
    if (const auto* p = std::get_if<Pointer>(&s); p && p->x.from == X::Boundary)
      used.push_back(p->x.at);
  const QString text = QString::fromUtf8(c.text);
  std::vector<int> xs(static_cast<std::size_t>(text.size()) + 1);
  if (used.empty())
    return xs;
  QLineEdit probe;
  probe.resize(c.width, 24);
  probe.setText(text);
  for (int i : used) {
    probe.setCursorPosition(i);
    Paint(probe);
    xs.at(static_cast<std::size_t>(i)) = probe.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  }
  return xs;
}

// Whether the paint between the steps goes on once the text has been longer than is
// laid out whole. It only scrolls, which only the caret's rectangle and the pointer
// show: the fuzz compares neither from there on (see FirstApart), and a line edit's
// paint lays out its whole text again.
enum class Painting { Always, WhileWhole };

// The outcome at the start and after each step goes to Steps, where given.
template <class Field>
Outcome Play(const OracleCase& c, const std::vector<int>& Xs, std::vector<Outcome>* Steps = nullptr,
             Painting Paints = Painting::Always)
{
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(*c.clipboard ? QString::fromUtf8(c.clipboard) : Nothing);
  if (clipboard->supportsSelection())
    clipboard->setText(Nothing, QClipboard::Selection);
  Field f;
  f.setFocusPolicy(Qt::NoFocus); // focus would change the selection on its own
  f.resize(c.width, 24);
  Start(f, c);
  bool whole = true;
  const auto paint = [&] {
    whole = whole && f.text().size() <= TQtEdit::WholeLayoutLength;
    if (whole || Paints == Painting::Always)
      Paint(f);
  };
  paint();
  if (Trace)
    std::printf("  %s: caret %d, caret's x %d at the start\n", typeid(Field).name(), f.cursorPosition(),
                f.inputMethodQuery(Qt::ImCursorRectangle).toRect().x());
  bool accepted = false;
  bool broken = false;
  // A clipboard is read again only once it has changed: on X11 a read is a trip to
  // the server, and the outcome is taken after every step.
  std::optional<QString> read[2];
  const QMetaObject::Connection changes =
      QObject::connect(clipboard, &QClipboard::changed, &f, [&read](QClipboard::Mode M) {
        if (M == QClipboard::Clipboard || M == QClipboard::Selection)
          read[M].reset();
      });
  const bool selection = clipboard->supportsSelection();
  const auto text = [&](QClipboard::Mode M) {
    if (!read[M])
      read[M] = clipboard->text(M);
    return *read[M];
  };
  const auto outcome = [&]() -> Outcome {
    return {f.text(),
            f.selectedText(),
            text(QClipboard::Clipboard),
            selection ? text(QClipboard::Selection) : QString(),
            f.cursorPosition(),
            accepted,
            f.inputMethodQuery(Qt::ImCursorRectangle).toRect(),
            f.isUndoAvailable(),
            f.isRedoAvailable(),
            broken,
            whole};
  };
  if (Steps)
    Steps->push_back(outcome());
  const auto point = [&](const Pointer& p) {
    const int x = p.x.from == X::Boundary   ? Xs.at(static_cast<std::size_t>(p.x.at)) + 1
                  : p.x.from == X::LeftEdge ? p.x.at
                                            : c.width + p.x.at;
    return QPoint(x, 12 + p.dy);
  };
  for (const Step& s : c.steps) {
    if (const auto* k = std::get_if<Key>(&s)) {
      QTest::keyClick(&f, k->key, k->modifiers);
    } else if (const auto* t = std::get_if<Type>(&s)) {
      QTest::keyClicks(&f, QString::fromUtf8(t->text));
    } else if (const auto* composed = std::get_if<Compose>(&s)) {
      for (const Ime& e : composed->events)
        Send(f, e);
    } else {
      const auto& p = std::get<Pointer>(s);
      const QPoint at = point(p);
      const auto click = [&](Qt::MouseButton b, Qt::KeyboardModifiers m = Qt::NoModifier) {
        Send(f, QEvent::MouseButtonPress, at, b, m);
        // A line edit's press can put its caret past the text (in a text that runs
        // right to left, with a character outside the BMP); a middle click's paste
        // then pads the text with a space, a fault of its own.
        broken = broken || f.cursorPosition() > f.text().size();
        Send(f, QEvent::MouseButtonRelease, at, b, m);
      };
      switch (p.what) {
      case Mouse::Click:
        click(Qt::LeftButton);
        break;
      case Mouse::ShiftClick:
        click(Qt::LeftButton, Shift);
        break;
      case Mouse::TripleClick:
      case Mouse::DoubleClick:
        click(Qt::LeftButton);
        Send(f, QEvent::MouseButtonPress, at, Qt::LeftButton);
        Send(f, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        Send(f, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        if (p.what == Mouse::TripleClick)
          click(Qt::LeftButton);
        break;
      case Mouse::Press:
        Send(f, QEvent::MouseButtonPress, at, Qt::LeftButton);
        break;
      case Mouse::Move:
        Send(f, QEvent::MouseMove, at, Qt::NoButton);
        break;
      case Mouse::Release:
        Send(f, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        break;
      case Mouse::MiddleClick:
        click(Qt::MiddleButton);
        break;
      case Mouse::Drop: {
        QMimeData dragged;
        dragged.setText(QString::fromUtf8(c.clipboard));
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &move);
        // The line edit's drop caret can lie past the text as its press's can (see
        // click), and the drop then pads the text with a space.
        broken = broken || f.cursorPosition() > f.text().size();
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &dragged, Qt::LeftButton,
                        Qt::NoModifier);
        QCoreApplication::sendEvent(&f, &drop);
        accepted = drop.isAccepted();
        break;
      }
      }
    }
    paint();
    broken =
        broken || (f.hasSelectedText() && f.selectionStart() < 0) || f.cursorPosition() > f.text().size();
    if (Trace)
      std::printf("  %s: caret %d, selection %d to %d, caret's x %d\n", typeid(Field).name(),
                  f.cursorPosition(), f.selectionStart(), f.selectionEnd(),
                  f.inputMethodQuery(Qt::ImCursorRectangle).toRect().x());
    if (Steps)
      Steps->push_back(outcome());
  }
  QObject::disconnect(changes);
  return Steps ? Steps->back() : outcome();
}

// Shared by the table's rows and the random sequences: both play triple clicks, which depend on
// the double-click time.
class LineEditOracle : public testing::TestWithParam<OracleCase> {
protected:
  void SetUp() override
  {
    // A triple click is one within the double-click time of the double click: a
    // long time, so that a busy machine still makes one.
    interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // In milliseconds, so one minute. The setting is the whole application's, which is why
    // TearDown puts the old one back, after a failed test as well.
    QApplication::setDoubleClickInterval(60'000);
  }
  void TearDown() override { QApplication::setDoubleClickInterval(interval); }
  int interval = 0;
};

TEST_P(LineEditOracle, LeavesWhatQtsLineEditLeaves)
{
  const OracleCase& c = GetParam();
  const std::vector<int> xs = Boundaries(c);
  const Outcome theirs = Play<QLineEdit>(c, xs);
  const Outcome ours = Play<TQtEdit>(c, xs);
  EXPECT_EQ(ours.text, theirs.text);
  EXPECT_EQ(ours.cursor, theirs.cursor);
  EXPECT_EQ(ours.selected, theirs.selected);
  EXPECT_EQ(ours.clipboard, theirs.clipboard);
  EXPECT_EQ(ours.primary, theirs.primary) << "the primary selection";
  EXPECT_EQ(ours.dropTaken, theirs.dropTaken) << "a drop";
  EXPECT_EQ(ours.caretRect, theirs.caretRect) << "the caret's rectangle for input methods";
  EXPECT_EQ(ours.canUndo, theirs.canUndo) << "undo";
  EXPECT_EQ(ours.canRedo, theirs.canRedo) << "redo";
}

// ValuesIn copies the rows, and the copies go on pointing to the same literals and to LongWord.
INSTANTIATE_TEST_SUITE_P(Table, LineEditOracle, testing::ValuesIn(OracleCases), RowName);

// Random sequences of the table's kinds of steps, the same on the field and on a line
// edit, from a seed: FIELD_FUZZ_SEQUENCES of them (none unless asked for; make test
// and `make fuzz-field` ask), from FIELD_FUZZ_SEED. The first that leaves the two
// apart is shrunk, a step at a time, to one that still does, and printed. The two
// differences of our own are left out: Ctrl+Home and Ctrl+End are not among the
// steps, and the fields never take the focus (which selects all in ours). So are a
// line edit's faults: an input method's stretch reaches no further than the text
// (see Send). FIELD_FUZZ_WIDE keeps to fields of 120 pixels, without the scrolled
// ones of 49.
struct Generated {
  std::string text, clipboard;
  std::deque<std::string> typed; // the texts the steps point to
  OracleCase c;
};

// Sequences that left a line edit broken, compared up to the step that did.
int Broken = 0;
// Sequences whose text grew past what is laid out whole and then met a pointer step,
// compared up to it.
int PastWhole = 0;

// The caret's rectangle only where the text is laid out whole: a longer one's stretch
// may sit a pixel apart (see Looks).
bool Same(const Outcome& Ours, const Outcome& Theirs, bool Whole)
{
  return Ours.text == Theirs.text && Ours.cursor == Theirs.cursor && Ours.selected == Theirs.selected &&
         Ours.clipboard == Theirs.clipboard && Ours.primary == Theirs.primary &&
         Ours.dropTaken == Theirs.dropTaken && (!Whole || Ours.caretRect == Theirs.caretRect) &&
         Ours.canUndo == Theirs.canUndo && Ours.canRedo == Theirs.canRedo;
}

// The first step after which the two are apart (0: at the start), or -1. From a step
// that leaves a line edit broken on, nothing is compared (the field must never be);
// where the text has been longer than is laid out whole, the caret's rectangle is not
// compared, nor anything from a pointer step on (see Generate).
int FirstApart(const OracleCase& C, std::vector<Outcome>* Theirs = nullptr,
               std::vector<Outcome>* Ours = nullptr)
{
  const std::vector<int> xs = Boundaries(C);
  std::vector<Outcome> theirSteps, ourSteps;
  Play<QLineEdit>(C, xs, &theirSteps, Painting::WhileWhole);
  const Outcome ours = Play<TQtEdit>(C, xs, &ourSteps, Painting::WhileWhole);
  if (Theirs)
    *Theirs = theirSteps;
  if (Ours)
    *Ours = ourSteps;
  const int end = ours.broken ? static_cast<int>(ourSteps.size()) - 1 : -1;
  for (std::size_t i = 0; i < theirSteps.size(); ++i) {
    if (theirSteps[i].broken) {
      ++Broken;
      return end;
    }
    if (i > 0 && !theirSteps[i - 1].laidOutWhole && std::holds_alternative<Pointer>(C.steps[i - 1])) {
      ++PastWhole;
      return end;
    }
    if (!Same(ourSteps[i], theirSteps[i], theirSteps[i].laidOutWhole))
      return static_cast<int>(i);
  }
  return end;
}

bool SameOutcome(const OracleCase& C)
{
  return FirstApart(C) < 0;
}

Generated Generate(std::mt19937& Random)
{
  static const char* const pieces[] = {
      "0",         "1", ",", ".", " ", "a", "b", "\xd7\x90", "\xd8\xb9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80",
      "e\xcc\x81", "-", "E"};
  const auto pick = [&](int N) { return static_cast<int>(Random() % static_cast<unsigned>(N)); };
  Generated g;
  for (int i = pick(12); i > 0; --i)
    g.text += pieces[pick(static_cast<int>(std::size(pieces)))];
  // One in twenty is past 4,096 units, from the wider pieces; one in four of those
  // is longer than is laid out whole.
  const bool long_ = pick(20) == 0;
  const bool pastWhole = long_ && pick(4) == 0;
  if (long_) {
    // Each of them one UTF-16 unit: the length is counted, not measured again.
    static const char* const wide[] = {"0", "1", ",", "a", "b", " ", "\xd7\x90", "\xe4\xb8\xad", "E"};
    const int units = (pastWhole ? TQtEdit::WholeLayoutLength : 4096) + pick(2000);
    for (qsizetype n = QString::fromStdString(g.text).size(); n <= units; ++n)
      g.text += wide[pick(static_cast<int>(std::size(wide)))];
  }
  g.clipboard = pick(2) ? pieces[pick(static_cast<int>(std::size(pieces)))] : "";
  // The caret and the selection start where a person can put them: not between the
  // two halves of a character outside the BMP.
  const QString units = QString::fromStdString(g.text);
  std::vector<int> stops;
  for (int i = 0; i <= units.size(); ++i)
    if (i == units.size() || !units.at(i).isLowSurrogate())
      stops.push_back(i);
  const auto stop = [&] { return stops[static_cast<std::size_t>(pick(static_cast<int>(stops.size())))]; };
  g.c.name = "fuzz";
  g.c.cursor = stop();
  g.c.selectFrom = pick(3) == 0 ? stop() : -1;
  g.c.width = std::getenv("FIELD_FUZZ_WIDE") ? 120 : pick(2) ? 120 : 49;
  static const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,     Qt::Key_Home, Qt::Key_End,
                                 Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Z,    Qt::Key_Y,
                                 Qt::Key_X,      Qt::Key_C,         Qt::Key_V,    Qt::Key_A,
                                 Qt::Key_Insert, Qt::Key_K,         Qt::Key_U};
  static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Shift, Ctrl, Ctrl | Shift};
  const auto piece = [&] {
    g.typed.push_back(pieces[pick(static_cast<int>(std::size(pieces)))]);
    return g.typed.back().c_str();
  };
  for (int i = 1 + pick(8); i > 0; --i) {
    switch (pick(4)) {
    case 3: {
      // An input method: a preedit or two, then a commit (over a stretch around the
      // caret, now and then) or nothing; or a selection placed by it.
      Compose composed;
      if (pick(6) == 0) {
        composed.events.push_back({.selectFrom = stop(), .selectLength = pick(5) - 2});
      } else {
        for (int n = pick(3); n > 0; --n) {
          g.typed.push_back(std::string(piece()) + piece());
          composed.events.push_back({.preedit = g.typed.back().c_str(),
                                     .caret = pick(2) ? -1 : pick(3),
                                     .caretShown = pick(4) != 0,
                                     .underlined = pick(2) == 0});
        }
        Ime end{.commit = pick(4) ? piece() : ""};
        if (pick(4) == 0) {
          end.replaceFrom = pick(5) - 3;
          end.replaceLength = pick(3);
        }
        composed.events.push_back(end);
      }
      g.c.steps.push_back(composed);
      break;
    }
    case 0: {
      const Qt::Key key = keys[pick(static_cast<int>(std::size(keys)))];
      const Qt::KeyboardModifiers m = modifiers[pick(4)];
      if ((key == Qt::Key_Home || key == Qt::Key_End) && (m & Ctrl))
        continue;
      g.c.steps.push_back(Key{key, m});
      break;
    }
    case 1: {
      // Typed as keys, which QTest has for ASCII only; other scripts come in the
      // text, the clipboard and drops.
      static const char* const typable[] = {"0", "1", ",", ".", " ", "a", "b", "-", "E"};
      g.typed.push_back(typable[pick(static_cast<int>(std::size(typable)))]);
      g.c.steps.push_back(Type{g.typed.back().c_str()});
      break;
    }
    default: {
      // Not in a text longer than is laid out whole, whose stretch is scrolled as the
      // caret moves where a line edit scrolls its line only when it is painted: a
      // pixel there is not theirs.
      if (pastWhole)
        continue;
      static const Mouse kinds[] = {Mouse::Click,       Mouse::ShiftClick,  Mouse::DoubleClick,
                                    Mouse::TripleClick, Mouse::MiddleClick, Mouse::Drop};
      g.c.steps.push_back(Pointer{kinds[pick(static_cast<int>(std::size(kinds)))],
                                  At(pick(static_cast<int>(units.size()) + 1))});
    }
    }
  }
  g.c.text = g.text.c_str();
  g.c.clipboard = g.clipboard.c_str();
  return g;
}

// A long text by its start and its length.
std::string Shown(const char* Text)
{
  const QString text = QString::fromUtf8(Text);
  if (text.size() <= 80)
    return Text;
  return text.left(60).toStdString() + "...\" (" + std::to_string(text.size()) + " units)";
}

std::string Describe(const OracleCase& C)
{
  std::string out = "text \"" + Shown(C.text) + "\", cursor " + std::to_string(C.cursor) +
                    ", selection from " + std::to_string(C.selectFrom) + ", clipboard \"" + C.clipboard +
                    "\", width " + std::to_string(C.width) + ", steps:";
  for (const Step& s : C.steps) {
    if (const auto* k = std::get_if<Key>(&s))
      out += " key " + QKeySequence(static_cast<int>(k->modifiers) | k->key).toString().toStdString();
    else if (const auto* t = std::get_if<Type>(&s))
      out += " type \"" + std::string(t->text) + "\"";
    else if (const auto* m = std::get_if<Compose>(&s))
      for (const Ime& e : m->events)
        out += " ime{preedit \"" + std::string(e.preedit) + "\" commit \"" + e.commit + "\" replace " +
               std::to_string(e.replaceFrom) + "+" + std::to_string(e.replaceLength) + " caret " +
               std::to_string(e.caret) + (e.caretShown ? "" : " hidden") + " select " +
               std::to_string(e.selectFrom) + "+" + std::to_string(e.selectLength) +
               (e.underlined ? " underlined" : "") + "}";
    else
      out += " pointer " + std::to_string(static_cast<int>(std::get<Pointer>(s).what)) + " at boundary " +
             std::to_string(std::get<Pointer>(s).x.at);
  }
  return out;
}

TEST_F(LineEditOracle, RandomSequencesLeaveWhatQtsLineEditLeaves)
{
  const char* asked = std::getenv("FIELD_FUZZ_SEQUENCES");
  const int sequences = asked ? std::atoi(asked) : 0;
  if (sequences <= 0)
    GTEST_SKIP() << "FIELD_FUZZ_SEQUENCES sequences; none asked for";
  const char* seed = std::getenv("FIELD_FUZZ_SEED");
  std::mt19937 random(seed ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 1u);
  for (int n = 0; n < sequences; ++n) {
    Generated g = Generate(random);
    if (SameOutcome(g.c))
      continue;
    // The shortest that still diverges: steps taken out while it does.
    for (std::size_t i = g.c.steps.size(); i-- > 0;) {
      OracleCase shorter = g.c;
      shorter.steps.erase(shorter.steps.begin() + static_cast<std::ptrdiff_t>(i));
      if (!SameOutcome(shorter))
        g.c = shorter;
    }
    Trace = std::getenv("FIELD_FUZZ_TRACE") != nullptr;
    std::vector<Outcome> theirSteps, ourSteps;
    const int apart = FirstApart(g.c, &theirSteps, &ourSteps);
    Trace = false;
    const std::size_t at = static_cast<std::size_t>(std::max(apart, 0));
    const Outcome &theirs = theirSteps.at(at), &ours = ourSteps.at(at);
    const auto told = [](const Outcome& O) {
      return "\"" + Shown(O.text.toUtf8().constData()) + "\" caret " + std::to_string(O.cursor) +
             " selected \"" + O.selected.toStdString() + "\" clipboard \"" + O.clipboard.toStdString() +
             "\" primary \"" + O.primary.toStdString() + "\"" + (O.dropTaken ? " drop taken" : "") +
             " caret rectangle x " + std::to_string(O.caretRect.x()) + " w " +
             std::to_string(O.caretRect.width()) + (O.canUndo ? " undo" : "") + (O.canRedo ? " redo" : "");
    };
    FAIL() << "sequence " << n << " leaves the field apart from a line edit after step " << at << ": "
           << Describe(g.c) << "\n  line edit: " << told(theirs) << "\n  field:     " << told(ours);
  }
  std::printf(
      "%d sequences, of which %d left the line edit broken and %d met a pointer step once longer "
      "than is laid out whole (compared up to it)\n",
      sequences, Broken, PastWhole);
}

// The field looks as a line edit does, focused, with the same text, caret, selection
// and input method's preedit: the same pixels, the preedit's text at the caret with
// its underline and its caret, in a wide field and a scrolled narrow one. (A text
// longer than is laid out whole may sit a pixel apart: its stretch's pixels are
// rounded from the stretch's start, a line edit's from the text's.)
struct Look {
  const char* name;
  const char* text;
  int cursor;
  Ime event;
  int width = 120;
};

const Look Looks[] = {
    {"UnderlinedWithItsCaretAtItsEnd",
     "ab",
     1,
     {.preedit = "\xe4\xb8\xad\xe6\x96\x87xy", .underlined = true}},
    {"WithItsCaretInside",
     "ab",
     1,
     {.preedit = "\xe4\xb8\xad\xe6\x96\x87xy", .caret = 2, .underlined = true}},
    {"WithItsCaretHidden", "ab", 2, {.preedit = "xyz", .caret = 1, .caretShown = false}},
    {"InARightToLeftText", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", 2, {.preedit = "xy", .underlined = true}},
    {"AScrolledTextAtItsEnd", "0,0123456789", 12, {}, 49},
    {"AScrolledTextMidway", "0,0123456789", 7, {}, 49},
    {"ASelection", "alpha beta", 0, {.selectFrom = 2, .selectLength = 5}},
    {"ScrolledInANarrowField",
     "0,0123456789",
     12,
     {.preedit = "abcdefgh", .caret = 3, .underlined = true},
     49},
};

template <class Field>
QImage Shoot(const Look& Row)
{
  QWidget window;
  auto* field = new Field(&window);
  field->setGeometry(0, 0, Row.width, 24);
  window.resize(Row.width, 24);
  window.show();
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  EXPECT_TRUE(field->hasFocus());
  field->setText(QString::fromUtf8(Row.text));
  field->setCursorPosition(Row.cursor);
  Paint(*field);
  Send(*field, Row.event);
  QImage image(field->size(), QImage::Format_ARGB32_Premultiplied);
  field->render(&image);
  return image;
}

class FieldPixels : public testing::TestWithParam<Look> {
protected:
  // No blinking, so that the caret is drawn in both whenever they are.
  void SetUp() override
  {
    flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
  }
  void TearDown() override { QApplication::setCursorFlashTime(flash); }
  int flash = 0;
};

TEST_P(FieldPixels, AreALineEdits)
{
  const QImage theirs = Shoot<QLineEdit>(GetParam());
  const QImage ours = Shoot<TQtEdit>(GetParam());
  ASSERT_EQ(ours.size(), theirs.size());
  int differing = 0;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x)
      differing += ours.pixel(x, y) != theirs.pixel(x, y);
  EXPECT_EQ(differing, 0) << "pixels that differ from a line edit's";
}

INSTANTIATE_TEST_SUITE_P(Table, FieldPixels, testing::ValuesIn(Looks), RowName);

// A line edit's redo of typing over a selection, after its undo, leaves a selection
// from -1 (the typed character selected, as it reads); the field's leaves the caret
// after it, nothing selected.
TEST(Edit, RedoOfTypingOverASelectionSelectsNothing)
{
  TQtEdit edit;
  edit.setText(QStringLiteral(","));
  edit.setSelection(1, -1);
  QTest::keyClicks(&edit, QStringLiteral(","));
  edit.undo();
  edit.redo();
  EXPECT_EQ(edit.text(), ",");
  EXPECT_EQ(edit.cursorPosition(), 1);
  EXPECT_FALSE(edit.hasSelectedText());
}

// Our own: the text is selected when the focus comes from the keyboard or from the
// window's start, so that typing replaces it, but not when it comes with a click.
TEST(Edit, FocusFromTheKeyboardOrAtTheStartSelectsTheText)
{
  for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::OtherFocusReason,
                                 Qt::ActiveWindowFocusReason, Qt::MouseFocusReason}) {
    TQtEdit edit;
    edit.setText(QStringLiteral("0,01"));
    edit.setCursorPosition(2);
    QFocusEvent in(QEvent::FocusIn, reason);
    QCoreApplication::sendEvent(&edit, &in);
    EXPECT_EQ(edit.selectedText(), reason == Qt::MouseFocusReason ? "" : "0,01") << reason;
  }
}

// What the field has put on the clipboard, and offers as the primary selection, is
// still there once it has gone, for a clipboard manager to take as the program ends;
// the same stretch in both is kept as one copy.
TEST(Edit, WhatItOffersOutlivesItOneCopyOfTheSameStretch)
{
  struct Row {
    const char* name;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;
    const char* selection;
  };
  const Row rows[] = {
      {"AllInBoth", {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_C, Qt::ControlModifier}}, "0,0123456789"},
      {"PartOfItAsTheSelection",
       {{Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_Home, Qt::NoModifier},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier}},
       "0,"},
  };
  QClipboard* clipboard = QGuiApplication::clipboard();
  const bool selection = clipboard->supportsSelection();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    auto* edit = new TQtEdit;
    edit->setText(QStringLiteral("0,0123456789"));
    for (const auto& [key, modifiers] : r.keys)
      QTest::keyClick(edit, static_cast<Qt::Key>(key), modifiers);
    delete edit;
    const QString copied = clipboard->text(QClipboard::Clipboard);
    EXPECT_EQ(copied, "0,0123456789");
    if (!selection)
      continue;
    const QString offered = clipboard->text(QClipboard::Selection);
    EXPECT_EQ(offered, r.selection);
    EXPECT_EQ(copied.constData() == offered.constData(), copied == offered) << "copies of the text kept";
  }
}

// The clipboard has the text as UTF-8 by name too: a reader asks for that first, and
// without it Qt's Wayland clipboard converts the whole stretch as it is offered.
TEST(Edit, TheClipboardHasTheTextAsUtf8ByName)
{
  TQtEdit edit;
  edit.setText(QString::fromUtf8("0,01 " HEBREW));
  edit.selectAll();
  edit.copy();
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(offered, nullptr);
  EXPECT_TRUE(offered->formats().contains("text/plain;charset=utf-8"))
      << offered->formats().join(' ').toStdString();
  EXPECT_EQ(offered->data("text/plain;charset=utf-8"), QByteArray("0,01 " HEBREW));
  EXPECT_EQ(offered->text(), QString::fromUtf8("0,01 " HEBREW));
}

// Where no memory is left for the copy as the field goes (at the program's end), the
// clipboard offers nothing: the program still ends as it was asked to.
TEST(EditDeathTest, AClipboardTextWithNoMemoryToKeepItIsLetGo)
{
  if (TESTS_SANITIZED)
    GTEST_SKIP() << "a sanitized process needs more address space than such a limit leaves";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto* edit = new TQtEdit;
        edit->setText(QString(qsizetype{32} << 20, QLatin1Char('7')));
        edit->selectAll();
        edit->copy();
        {
          // Room for the field's own going, not for a copy of its 64 MB.
          const TAddressSpaceLimit limit(rlim_t{16} << 20);
          delete edit;
        }
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        std::exit(offered && offered->formats().isEmpty() && offered->text().isEmpty() ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

// Our own: Control with Home or End goes to the ends, where a line edit ignores it.
// Input methods place their windows by the caret's rectangle: a line edit's, for
// texts and carets of both directions, in fields wide and narrow.
TEST(Edit, TheCaretRectangleIsALineEdits)
{
  struct Row {
    const char* text;
    int cursor, width;
  };
  const Row rows[] = {{"0,01", 0, 120}, {"0,01", 4, 120}, {"alpha beta", 3, 120},  {HEBREW, 2, 120},
                      {HEBREW, 0, 49},  {"0,01", 2, 49},  {"0,0123456789", 12, 49}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " at " + std::to_string(r.cursor));
    TQtEdit ours;
    QLineEdit theirs;
    ours.resize(r.width, 24);
    theirs.resize(r.width, 24);
    ours.setText(QString::fromUtf8(r.text));
    theirs.setText(QString::fromUtf8(r.text));
    ours.setCursorPosition(r.cursor);
    theirs.setCursorPosition(r.cursor);
    Paint(ours);
    Paint(theirs);
    EXPECT_EQ(ours.inputMethodQuery(Qt::ImCursorRectangle).toRect(),
              theirs.inputMethodQuery(Qt::ImCursorRectangle).toRect());
  }
}

TEST(Edit, ControlHomeAndEndGoToTheEnds)
{
  TQtEdit edit;
  edit.setText(QStringLiteral("0,01"));
  edit.setCursorPosition(2);
  QTest::keyClick(&edit, Qt::Key_Home, Ctrl);
  EXPECT_EQ(edit.cursorPosition(), 0);
  QTest::keyClick(&edit, Qt::Key_End, Ctrl);
  EXPECT_EQ(edit.cursorPosition(), 4);
  EXPECT_FALSE(edit.hasSelectedText());
  // With Shift they do what a line edit's do: nothing (the oracle's rows).
  QTest::keyClick(&edit, Qt::Key_Home, Ctrl | Shift);
  EXPECT_EQ(edit.cursorPosition(), 4);
  EXPECT_FALSE(edit.hasSelectedText());
}

TEST(Edit, TheContextMenuIsALineEditsWithItsShortcuts)
{
  // In German too, from Qt's own translations.
  QTranslator german;
  ASSERT_TRUE(german.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  for (bool translated : {false, true})
    for (bool selected : {false, true}) {
      if (translated && !selected)
        QCoreApplication::installTranslator(&german);
      QGuiApplication::clipboard()->setText(QStringLiteral("5"));
      QLineEdit theirs;
      TQtEdit ours;
      for (auto* f : {static_cast<QWidget*>(&theirs), static_cast<QWidget*>(&ours)})
        f->resize(120, 24);
      theirs.setText(QStringLiteral("0,01"));
      ours.setText(QStringLiteral("0,01"));
      QTest::keyClicks(&theirs, QStringLiteral("2"));
      QTest::keyClicks(&ours, QStringLiteral("2"));
      if (selected) {
        theirs.setSelection(1, 2);
        ours.setSelection(1, 2);
      }
      const std::unique_ptr<QMenu> a(theirs.createStandardContextMenu());
      const std::unique_ptr<QMenu> b(ours.createStandardContextMenu());
      ASSERT_EQ(a->actions().size(), b->actions().size());
      for (qsizetype i = 0; i < a->actions().size(); ++i) {
        EXPECT_EQ(b->actions()[i]->text(), a->actions()[i]->text()) << i;
        EXPECT_EQ(b->actions()[i]->isSeparator(), a->actions()[i]->isSeparator()) << i;
        EXPECT_EQ(b->actions()[i]->isEnabled(), a->actions()[i]->isEnabled())
            << a->actions()[i]->text().toStdString();
      }
      EXPECT_TRUE(b->actions()[0]->text().contains(QLatin1Char('\t'))) << "a shortcut column";
      EXPECT_EQ(b->actions()[0]->text().startsWith(QLatin1String("&Undo")), !translated);
    }
  QCoreApplication::removeTranslator(&german);
}

TEST(Edit, EnterAndEscapeAreLeftToTheWindow)
{
  TQtEdit edit;
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &press);
    EXPECT_FALSE(press.isAccepted()) << key;
  }
}

// However long the text, the caret is where the field shows it: scrolled into view
// at the end, back at the left edge at the start.
TEST(Edit, TheCaretStaysInViewInAnyLengthOfText)
{
  TQtEdit edit;
  edit.resize(49, 21);
  const QString digits(10'000'000, QLatin1Char('7'));
  edit.setText(digits);
  const auto caret = [&] { return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect(); };
  EXPECT_TRUE(edit.rect().contains(caret().center())) << "at the end";
  EXPECT_GT(caret().center().x(), edit.width() / 2);
  QTest::keyClick(&edit, Qt::Key_Home);
  EXPECT_TRUE(edit.rect().contains(caret().center())) << "at the start";
  EXPECT_LT(caret().center().x(), edit.width() / 4);
  for (int i = 0; i < 30; ++i)
    QTest::keyClick(&edit, Qt::Key_Right);
  EXPECT_EQ(edit.cursorPosition(), 30);
  EXPECT_TRUE(edit.rect().contains(caret().center())) << "moved past the right edge";
  QTest::keyClicks(&edit, QStringLiteral("5"));
  EXPECT_EQ(edit.text().size(), digits.size() + 1);
  EXPECT_EQ(edit.text().at(30), QLatin1Char('5'));
  QTest::keyClick(&edit, Qt::Key_Z, Ctrl);
  EXPECT_EQ(edit.text(), digits);
}

TEST(Edit, IsEditableTextToAScreenReaderWithItsTextAsValue)
{
  TQtEdit edit;
  edit.setText(QStringLiteral("0,5"));
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&edit);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Value), "0,5");
  EXPECT_TRUE(a->state().editable);
  ASSERT_TRUE(a->textInterface());
  ASSERT_TRUE(a->editableTextInterface());
}

// One question a reader can ask about the text "alpha beta 0,5", and the answer it should get.
struct PieceCase {
  const char* name;
  int offset;
  QAccessible::TextBoundaryType type;
  int which; // -1 before, 0 at, 1 after
  const char* piece;
  // The end is one past the piece: "beta" is 6 to 10. Where there is no such piece, both are -1
  // and the piece is empty.
  int start, end;
};

const PieceCase PieceCases[] = {
    {"TheCharacterAtAnOffset", 1, QAccessible::CharBoundary, 0, "l", 1, 2},
    {"TheCharacterBefore", 1, QAccessible::CharBoundary, -1, "a", 0, 1},
    {"NoCharacterBeforeTheFirst", 0, QAccessible::CharBoundary, -1, "", -1, -1},
    {"NoCharacterAtTheEnd", 14, QAccessible::CharBoundary, 0, "", -1, -1},
    {"TheCaretsWord", -2, QAccessible::WordBoundary, 0, "0,5", 11, 14},
    {"TheWordAtAnOffset", 7, QAccessible::WordBoundary, 0, "beta", 6, 10},
    {"TheWordAfter", 7, QAccessible::WordBoundary, 1, " ", 10, 11},
    {"TheWordBefore", 7, QAccessible::WordBoundary, -1, " ", 5, 6},
    {"AWordOfDigits", 12, QAccessible::WordBoundary, 0, "0,5", 11, 14},
    {"TheLineIsTheWholeText", 4, QAccessible::LineBoundary, 0, "alpha beta 0,5", 0, 14},
    {"NoLineAfterTheOnlyOne", 4, QAccessible::LineBoundary, 1, "", -1, -1},
    {"AnOffsetPastTheEnd", 40, QAccessible::WordBoundary, 0, "", -1, -1},
    // Where Qt's line edit hangs: the word or sentence at the end is the last one, and
    // a leading punctuation's word is the run of it.
    {"TheLastWordAtTheEnd", 14, QAccessible::WordBoundary, 0, "0,5", 11, 14},
    {"TheLastSentenceAtTheEnd", 14, QAccessible::SentenceBoundary, 0, "alpha beta 0,5", 0, 14},
    {"TheLastWordAtTheEndByItsNumber", -1, QAccessible::WordBoundary, 0, "0,5", 11, 14},
};

class ReaderPieces : public testing::TestWithParam<PieceCase> {};

TEST_P(ReaderPieces, AreTheTextsPieces)
{
  const PieceCase& c = GetParam();
  TQtEdit edit;
  edit.setText(QStringLiteral("alpha beta 0,5"));
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&edit)->textInterface();
  int start = -2, end = -2;
  const QString piece = c.which < 0   ? text->textBeforeOffset(c.offset, c.type, &start, &end)
                        : c.which > 0 ? text->textAfterOffset(c.offset, c.type, &start, &end)
                                      : text->textAtOffset(c.offset, c.type, &start, &end);
  EXPECT_EQ(piece, QString::fromUtf8(c.piece));
  EXPECT_EQ(start, c.start);
  EXPECT_EQ(end, c.end);
}

INSTANTIATE_TEST_SUITE_P(Table, ReaderPieces, testing::ValuesIn(PieceCases), RowName);

// The pieces of random texts at random offsets, of every kind, are a line edit's.
TEST(Reader, PiecesOfRandomTextsAreALineEdits)
{
  static const char* const pieces[] = {
      "0",         "1", ",", ".", " ",        "  ",           "a",
      "b",         "-", "!", "?", "\xd7\x90", "\xe4\xb8\xad", "\xf0\x9f\x98\x80",
      "e\xcc\x81", "'", "\t"};
  static const QAccessible::TextBoundaryType types[] = {
      QAccessible::CharBoundary, QAccessible::WordBoundary,      QAccessible::SentenceBoundary,
      QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary};
  std::mt19937 random(5);
  const auto pick = [&](int N) { return static_cast<int>(random() % static_cast<unsigned>(N)); };
  TQtEdit ours;
  QLineEdit theirs;
  QAccessibleTextInterface* a = QAccessible::queryAccessibleInterface(&ours)->textInterface();
  QAccessibleTextInterface* b = QAccessible::queryAccessibleInterface(&theirs)->textInterface();
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    for (int i = pick(14); i > 0; --i)
      text += pieces[pick(static_cast<int>(std::size(pieces)))];
    ours.setText(QString::fromStdString(text));
    theirs.setText(QString::fromStdString(text));
    const int size = static_cast<int>(theirs.text().size());
    const int caret = pick(size + 1);
    ours.setCursorPosition(caret);
    theirs.setCursorPosition(caret);
    const int offset = pick(size + 4) - 2;
    const QAccessible::TextBoundaryType type = types[pick(static_cast<int>(std::size(types)))];
    const int which = pick(3) - 1;
    // There a line edit never answers (see the table).
    const int at = offset == -2 ? caret : offset == -1 ? size : offset;
    if (which == 0 && (at == size || at == 0) &&
        (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary))
      continue;
    int s1 = -3, e1 = -3, s2 = -3, e2 = -3;
    const auto ask = [&](QAccessibleTextInterface* t, int* s, int* e) {
      return which < 0   ? t->textBeforeOffset(offset, type, s, e)
             : which > 0 ? t->textAfterOffset(offset, type, s, e)
                         : t->textAtOffset(offset, type, s, e);
    };
    const QString p1 = ask(a, &s1, &e1), p2 = ask(b, &s2, &e2);
    ASSERT_TRUE(p1 == p2 && s1 == s2 && e1 == e2)
        << "\"" << text << "\" offset " << offset << " type " << type << " which " << which << ": \""
        << p1.toStdString() << "\" " << s1 << "-" << e1 << ", a line edit's \"" << p2.toStdString() << "\" "
        << s2 << "-" << e2;
  }
}

// What a screen reader hears as the field changes: the text that came and went,
// where, and where the caret and the selection went.
std::vector<QString> Heard;

// Qt takes a plain function as its update handler, one that can carry no state, so the events are
// gathered in the global Heard.
void Listen(QAccessibleEvent* Event)
{
  // The type decides which class the event is, and so which cast is valid.
  switch (Event->type()) {
  case QAccessible::TextInserted: {
    auto* e = static_cast<QAccessibleTextInsertEvent*>(Event);
    Heard.push_back(QStringLiteral("inserted %1 at %2").arg(e->textInserted()).arg(e->changePosition()));
    break;
  }
  case QAccessible::TextRemoved: {
    auto* e = static_cast<QAccessibleTextRemoveEvent*>(Event);
    Heard.push_back(QStringLiteral("removed %1 at %2").arg(e->textRemoved()).arg(e->changePosition()));
    break;
  }
  case QAccessible::TextUpdated: {
    auto* e = static_cast<QAccessibleTextUpdateEvent*>(Event);
    Heard.push_back(QStringLiteral("replaced %1 by %2 at %3")
                        .arg(e->textRemoved(), e->textInserted())
                        .arg(e->changePosition()));
    break;
  }
  case QAccessible::TextCaretMoved:
    Heard.push_back(
        QStringLiteral("caret at %1").arg(static_cast<QAccessibleTextCursorEvent*>(Event)->cursorPosition()));
    break;
  case QAccessible::TextSelectionChanged: {
    auto* e = static_cast<QAccessibleTextSelectionEvent*>(Event);
    Heard.push_back(QStringLiteral("selected %1 to %2").arg(e->selectionStart()).arg(e->selectionEnd()));
    break;
  }
  // Other events, about focus for instance, are dropped, so the expected lists hold text, caret
  // and selection events only.
  default:
    break;
  }
}

// Run where a reader listens (tests/support/with_atspi.sh): Qt tells nobody otherwise.
class ScreenReader : public testing::Test {
protected:
  void SetUp() override
  {
    QAccessible::isActive(); // connects Qt to the accessibility bus, which answers later
    // The first call only starts the connection; the answer comes through the event loop, which
    // qWaitFor keeps running for up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 30'000))
        << "no accessibility bus answered";
    Heard.clear();
    // Qt has one update handler at a time, so the one in place is kept and put back by TearDown.
    previous = QAccessible::installUpdateHandler(Listen);
  }
  void TearDown() override { QAccessible::installUpdateHandler(previous); }
  QAccessible::UpdateHandler previous = nullptr;
};

TEST_F(ScreenReader, HearsTypingBackspacesTheCaretAndTheSelection)
{
  TQtEdit edit;
  edit.setText(QStringLiteral("0,5"));
  Heard.clear();
  QTest::keyClicks(&edit, QStringLiteral("7"));
  QTest::keyClick(&edit, Qt::Key_Left, Shift);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Home);
  const std::vector<QString> expected = {"inserted 7 at 3", "caret at 4",        "selected 3 to 4",
                                         "removed 7 at 3",  "selected -1 to -1", "caret at 0"};
  EXPECT_EQ(Heard, expected);
}

// What a reader hears is what it hears from a line edit, step by step. (Not undo's:
// a line edit tells nothing of the text that undo changes, the field does.)
TEST_F(ScreenReader, HearsWhatALineEditTells)
{
  const auto hear = [](auto& Field) {
    Field.setText(QStringLiteral("0,5"));
    Heard.clear();
    QTest::keyClicks(&Field, QStringLiteral("7"));
    QTest::keyClick(&Field, Qt::Key_Left, Shift);
    QTest::keyClick(&Field, Qt::Key_Left, Shift);
    QTest::keyClick(&Field, Qt::Key_Right);
    QTest::keyClick(&Field, Qt::Key_Backspace);
    QTest::keyClick(&Field, Qt::Key_Home);
    QTest::keyClick(&Field, Qt::Key_End, Shift);
    QTest::keyClicks(&Field, QStringLiteral("12"));
    QTest::keyClick(&Field, Qt::Key_A, Ctrl);
    QTest::keyClick(&Field, Qt::Key_Delete);
    std::vector<std::string> heard;
    for (const QString& h : Heard)
      heard.push_back(h.toStdString());
    return heard;
  };
  QLineEdit theirs;
  TQtEdit ours;
  const std::vector<std::string> told = hear(theirs);
  EXPECT_EQ(hear(ours), told);
}

TEST_F(ScreenReader, ReadsTheTextTheCaretAndTheSelectionAndEditsIt)
{
  TQtEdit edit;
  edit.setText(QStringLiteral("0,25"));
  edit.setSelection(2, 2);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&edit);
  QAccessibleTextInterface* text = a->textInterface();
  EXPECT_EQ(text->characterCount(), 4);
  EXPECT_EQ(text->text(0, 4), "0,25");
  EXPECT_EQ(text->cursorPosition(), 4);
  ASSERT_EQ(text->selectionCount(), 1);
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 4);
  text->setCursorPosition(1);
  EXPECT_EQ(edit.cursorPosition(), 1);
  EXPECT_EQ(text->selectionCount(), 0);

  edit.resize(120, 24);
  const QRect box = text->characterRect(2);
  EXPECT_EQ(text->offsetAtPoint(box.topLeft() + QPoint(1, 1)), 2);

  QAccessibleEditableTextInterface* editable = a->editableTextInterface();
  editable->replaceText(2, 4, QStringLiteral("5"));
  EXPECT_EQ(edit.text(), "0,5");
  editable->insertText(0, QStringLiteral("-"));
  editable->deleteText(1, 2);
  EXPECT_EQ(edit.text(), "-,5");
  QTest::keyClick(&edit, Qt::Key_Z, Ctrl);
  EXPECT_EQ(edit.text(), "-0,5") << "an edit a reader makes is undone as one step";
}

} // namespace
