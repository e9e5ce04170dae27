// The text fields' model alone, with no application object: its undo steps, the
// selection that undo gives back, and the boundaries it steps over. The same rules
// are checked beside Qt's line edit, through the widget, in edit_test.cpp.

#include "address_space.h"
#include "rows.h"
#include "platform/qt/offeredtext.h"
#include "platform/qt/textmodel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <climits>
#include <new>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace {

using rows::PrintTo;

// One step: Type inserts as typing does, Paste as a paste (an undo step of its own),
// Move and Select put the caret, the rest are the keys'.
struct Do {
  enum What { Type, Paste, Backspace, Delete, Move, Select, Undo, Redo } what;
  const char* text = "";
  int at = 0;
};
Do Type(const char* Text)
{
  return {Do::Type, Text};
}
Do Paste(const char* Text)
{
  return {Do::Paste, Text};
}
Do Move(int At)
{
  return {Do::Move, "", At};
}
Do Select(int At)
{
  return {Do::Select, "", At};
}
const Do Backspace{Do::Backspace}, Delete{Do::Delete}, Undo{Do::Undo}, Redo{Do::Redo};

void Play(TTextModel& Model, const Do& D)
{
  switch (D.what) {
  case Do::Type:
    Model.Insert(QString::fromUtf8(D.text));
    break;
  case Do::Paste:
    Model.Separate();
    Model.Insert(QString::fromUtf8(D.text));
    Model.Separate();
    break;
  case Do::Backspace:
    Model.Backspace();
    break;
  case Do::Delete:
    Model.Delete();
    break;
  case Do::Move:
    Model.MoveCursor(D.at, false);
    break;
  case Do::Select:
    Model.MoveCursor(D.at, true);
    break;
  case Do::Undo:
    Model.Undo();
    break;
  case Do::Redo:
    Model.Redo();
    break;
  }
}

struct UndoCase {
  const char* name;
  const char* text;
  int anchor, cursor;
  std::vector<Do> steps;
  const char* after;
  int afterAnchor, afterCursor;
};

const UndoCase UndoCases[] = {
    {"UndoOfTypingOverAllOfItSelectsItAgain",
     "abc",
     0,
     3,
     {Type("x"), Type("y"), Type("z"), Undo},
     "abc",
     0,
     3},
    {"RedoOfTypingOverAllOfIt", "abc", 0, 3, {Type("x"), Type("y"), Type("z"), Undo, Redo}, "xyz", 3, 3},
    {"BackspacesAreOneStep", "abcdef", 6, 6, {Backspace, Backspace, Backspace, Undo}, "abcdef", 6, 6},
    {"DeletesAreOneStepWithTheCaretBeforeThem",
     "abcdef",
     1,
     1,
     {Delete, Delete, Delete, Undo},
     "abcdef",
     1,
     1},
    {"TypingAndBackspacingApart",
     "abc",
     3,
     3,
     {Type("g"), Type("h"), Backspace, Type("i"), Undo, Undo},
     "abcgh",
     5,
     5},
    {"UndoAllThenRedoAll",
     "abc",
     3,
     3,
     {Type("g"), Type("h"), Backspace, Type("i"), Undo, Undo, Undo, Redo, Redo, Redo},
     "abcgi",
     5,
     5},
    {"AStepEndsWhereTheCaretMoved", "abcdef", 2, 2, {Type("x"), Move(4), Type("y"), Undo}, "abxcdef", 4, 4},
    {"BothStepsUndone", "abcdef", 2, 2, {Type("x"), Move(4), Type("y"), Undo, Undo}, "abcdef", 2, 2},
    {"ADeletedSelectionComesBackSelected", "abcdef", 1, 3, {Delete, Undo}, "abcdef", 1, 3},
    {"ALeftwardSelectionComesBackLeftward", "abcdef", 5, 3, {Type("Q"), Undo}, "abcdef", 5, 3},
    {"APasteIsAStepOfItsOwn", "abc", 3, 3, {Type("x"), Paste("P"), Type("y"), Undo, Undo}, "abcx", 4, 4},
    {"NothingToUndoKeepsTheSelection", "abc", 1, 3, {Undo}, "abc", 1, 3},
    {"NothingToRedoKeepsTheSelection", "abc", 1, 3, {Redo}, "abc", 1, 3},
    {"AnEditAfterAnUndoLeavesNothingToRedo", "abc", 3, 3, {Type("d"), Undo, Type("e"), Redo}, "abce", 4, 4},
    {"BackspaceTakesAWholeCharacterOutsideTheBmp", "a\xf0\x9f\x98\x80", 3, 3, {Backspace}, "a", 1, 1},
    {"DeleteTakesAMarkWithItsLetter", "e\xcc\x81x", 0, 0, {Delete}, "x", 0, 0},
    {"BackspaceLeavesTheLetterUnderAMark", "e\xcc\x81x", 2, 2, {Backspace}, "ex", 1, 1},
    {"SelectingEndsTheStep", "abc", 3, 3, {Type("d"), Select(0), Type("z"), Undo}, "abcd", 4, 0},
};

class ModelUndo : public testing::TestWithParam<UndoCase> {};

TEST_P(ModelUndo, LeavesTheTextAndTheSelectionALineEditsWould)
{
  ASSERT_EQ(QCoreApplication::instance(), nullptr) << "the model needs no application object";
  const UndoCase& c = GetParam();
  TTextModel model;
  model.SetText(QString::fromUtf8(c.text), false);
  model.Place(c.anchor, c.cursor);
  for (const Do& d : c.steps)
    Play(model, d);
  EXPECT_EQ(model.Slice(0, model.Length()).toStdString(), c.after);
  EXPECT_EQ(model.Anchor(), c.afterAnchor);
  EXPECT_EQ(model.Cursor(), c.afterCursor);
}

INSTANTIATE_TEST_SUITE_P(Table, ModelUndo, testing::ValuesIn(UndoCases), RowName);

// What Changed is told replays the text: a listener kept up to date by it ends with
// the model's text, through edits, undo and redo.
TEST(Model, TellsEveryChangeOfTheText)
{
  TTextModel model;
  QString mirror;
  model.Changed = [&](int From, const QString& Removed, const QString& Inserted) {
    EXPECT_EQ(mirror.mid(From, Removed.size()), Removed);
    mirror.replace(From, Removed.size(), Inserted);
  };
  model.SetText(QStringLiteral("0,25"), true);
  model.Place(1, 3);
  model.Insert(QStringLiteral("x"));
  model.MoveCursor(0, false);
  model.Delete();
  model.Backspace();
  model.Undo();
  model.Undo();
  model.Redo();
  EXPECT_EQ(mirror, model.Slice(0, model.Length()));
}

// An insert whose storage was made ready ahead (as a paste read aside has it) leaves
// what the plain insert leaves: text, caret, what is told, and what undo and redo
// bring back; storage made ready for another place or text is not taken up.
struct ReadyCase {
  const char* name;
  int anchor, cursor;
  int readyFrom, readyLength; // where the storage was made ready for
};

const ReadyCase ReadyCases[] = {
    {"AtTheCaret", 2, 2, 2, 4},
    {"OverASelection", 1, 3, 1, 2},
    {"OverASelectionMadeFromItsEnd", 3, 1, 1, 2},
    {"ForAnotherPlace", 2, 2, 3, 4},
    {"ForAnotherLength", 1, 3, 1, 4},
};

class ReadyInsert : public testing::TestWithParam<ReadyCase> {};

TEST_P(ReadyInsert, LeavesWhatThePlainInsertLeaves)
{
  const ReadyCase& c = GetParam();
  const QString pasted = QStringLiteral("78\u05d0");
  TTextModel plain, ready;
  QString toldPlain, toldReady;
  plain.Changed = [&](int From, const QString& R, const QString& I) {
    toldPlain += QString::number(From) + R + I;
  };
  ready.Changed = [&](int From, const QString& R, const QString& I) {
    toldReady += QString::number(From) + R + I;
  };
  for (TTextModel* m : {&plain, &ready}) {
    m->SetText(QStringLiteral("0,25"), false);
    m->Place(c.anchor, c.cursor);
    m->Separate();
  }
  plain.Insert(pasted);
  ready.Insert(pasted, TTextModel::InsertReady({c.readyFrom, c.readyLength}, pasted));
  const auto same = [&](const char* Step) {
    EXPECT_EQ(ready.Slice(0, ready.Length()), plain.Slice(0, plain.Length())) << Step;
    EXPECT_EQ(ready.Cursor(), plain.Cursor()) << Step;
    EXPECT_EQ(ready.Anchor(), plain.Anchor()) << Step;
    EXPECT_EQ(ready.RightToLeft(), plain.RightToLeft()) << Step;
  };
  same("after the insert");
  EXPECT_EQ(toldReady, toldPlain);
  plain.Undo();
  ready.Undo();
  same("after undo");
  plain.Redo();
  ready.Redo();
  same("after redo");
}

INSTANTIATE_TEST_SUITE_P(Table, ReadyInsert, testing::ValuesIn(ReadyCases), RowName);

// What a field offers of its text (on the clipboard, as the primary selection) stays
// what it offered through every edit: followed where the edit is elsewhere, kept where
// the edit cuts into it or takes it whole.
struct OfferCase {
  const char* name;
  std::vector<Do> steps;
};

const OfferCase OfferCases[] = {
    {"TypingBeforeIt", {Move(0), Type("x")}},
    {"TypingAtItsStart", {Move(1), Type("x")}},
    {"TypingInsideIt", {Move(2), Type("x")}},
    {"TypingAtItsEnd", {Move(4), Type("x")}},
    {"BackspaceAtItsEnd", {Move(4), Backspace}},
    {"DeleteAtItsStart", {Move(1), Delete}},
    {"RemovingItWhole", {Move(1), Select(4), Delete}},
    {"RemovingItAndMore", {Move(0), Select(6), Delete}},
    {"CuttingIntoItFromTheLeft", {Move(0), Select(2), Delete}},
    {"PastingOverItsEnd", {Move(3), Select(5), Paste("pq")}},
    {"UndoAndRedoOfAnEditInsideIt", {Move(2), Type("x"), Undo, Redo, Undo}},
    {"UndoOfAnEditBeforeIt", {Move(0), Type("xy"), Undo}},
};

class Offer : public testing::TestWithParam<OfferCase> {};

TEST_P(Offer, StaysWhatWasOffered)
{
  TTextModel model;
  model.SetText(QStringLiteral("abcdef"), false);
  TOfferedText offered(model, 1, 4);
  model.Changing = [&](int From, int To) { TOfferedText::Prepare(&offered, nullptr, From, To); };
  model.Changed = [&](int From, const QString& Removed, const QString& Inserted) {
    offered.Follow(From, Removed, Inserted);
  };
  for (const Do& d : GetParam().steps)
    Play(model, d);
  EXPECT_EQ(offered.text(), "bcd") << "the text is now " << model.Slice(0, model.Length()).toStdString();
  // Followed or kept, it stays so through what comes after.
  model.MoveCursor(0, false);
  model.Insert(QStringLiteral("z"));
  EXPECT_EQ(offered.text(), "bcd");
}

INSTANTIATE_TEST_SUITE_P(Table, Offer, testing::ValuesIn(OfferCases), RowName);

// An edit that cuts into an offered stretch with no memory left to keep it is refused
// before anything changes, the offer whole: it was a text lost from the clipboard, and
// an edit made that the field was never told of.
TEST(Offer, AnEditWithNoMemoryToKeepWhatItCutsIntoIsRefused)
{
  if (TESTS_SANITIZED)
    GTEST_SKIP() << "a sanitized process needs more address space than such a limit leaves";
  constexpr qsizetype units = qsizetype{32} << 20;
  TTextModel model;
  model.SetText(QString(units, QLatin1Char('7')), false);
  TOfferedText offered(model, 0, model.Length());
  bool told = false;
  model.Changing = [&](int From, int To) { TOfferedText::Prepare(&offered, nullptr, From, To); };
  model.Changed = [&](int From, const QString& Removed, const QString& Inserted) {
    told = true;
    offered.Follow(From, Removed, Inserted);
  };
  bool refused = false;
  {
    // Room for a small edit, not for a copy of the 64 MB.
    const TAddressSpaceLimit limit(rlim_t{16} << 20);
    ASSERT_TRUE(limit.Ok());
    try {
      model.Backspace();
    } catch (const std::bad_alloc&) {
      refused = true;
    }
  }
  EXPECT_TRUE(refused);
  EXPECT_FALSE(told);
  EXPECT_EQ(model.Length(), units);
  EXPECT_FALSE(model.IsUndoAvailable());
  EXPECT_EQ(offered.text().size(), units);
}

// A text of that many units as address space only: mapped, never read.
class Untouched {
public:
  explicit Untouched(qsizetype Units) : bytes(static_cast<std::size_t>(Units) * 2)
  {
    address = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (address != MAP_FAILED)
      text = QString::fromRawData(static_cast<const QChar*>(address), Units);
  }
  ~Untouched()
  {
    text = QString();
    if (address != MAP_FAILED)
      munmap(address, bytes);
  }
  Untouched(const Untouched&) = delete;
  Untouched& operator=(const Untouched&) = delete;

  const QString& Text() const { return text; }

private:
  std::size_t bytes;
  void* address = MAP_FAILED;
  QString text;
};

struct LongCase {
  const char* name;
  const char* text;
  int anchor, cursor;
  qsizetype inserted;
};

// Each makes the text one unit or more past what a position can count.
const LongCase LongCases[] = {
    {"AtTheCaret", "abc", 3, 3, qsizetype{INT_MAX} - 2},
    {"OverASelectionThatWouldGo", "abcdef", 1, 4, qsizetype{INT_MAX} - 2},
    {"FarPast", "x", 0, 1, qsizetype{1} << 32},
};

class TooLong : public testing::TestWithParam<LongCase> {};

// Refused whole, before anything changes: the text, the selection and what undo knows
// stay as they were, and nobody is told of a change.
TEST_P(TooLong, AnInsertPastTwoTo31UnitsChangesNothing)
{
  const LongCase& c = GetParam();
  TTextModel model;
  model.SetText(QString::fromUtf8(c.text), false);
  model.Place(c.anchor, c.cursor);
  const Untouched huge(c.inserted);
  ASSERT_EQ(huge.Text().size(), c.inserted) << "no address space for the text";
  bool told = false;
  model.Changed = [&](int, const QString&, const QString&) { told = true; };
  EXPECT_THROW(model.Insert(huge.Text()), std::bad_alloc);
  EXPECT_EQ(model.Slice(0, model.Length()), QString::fromUtf8(c.text));
  EXPECT_EQ(model.Anchor(), c.anchor);
  EXPECT_EQ(model.Cursor(), c.cursor);
  EXPECT_FALSE(model.IsUndoAvailable());
  EXPECT_FALSE(told);
}

INSTANTIATE_TEST_SUITE_P(Table, TooLong, testing::ValuesIn(LongCases), RowName);

} // namespace
