#include "platform/qt/textmodel.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace {

// How far around a position boundaries are looked for first.
constexpr int BoundaryReach = 256;

// How far the search for the text's direction goes: its first character with a
// direction of its own decides, as in any line edit, unless it comes later.
constexpr int DirectionReach = 1 << 16;

// Undo keeps its entries while they hold no more text than this many times the
// field's own (the newest step is always kept).
constexpr qsizetype UndoShare = 2;
constexpr qsizetype UndoFloor = 1 << 20;

// An edit that needs more memory than BigEdit goes ahead only if Headroom would still
// be free after it (Qt's text layout and its fonts do not survive running out of
// memory, and they draw the field once the edit is made), and room for a copy of the
// whole text: a text that was taken can always be copied. A copy is two bytes a unit,
// and the UTF-8 that another program is sent up to three more.
constexpr std::size_t BigEdit = 1 << 20;
constexpr std::size_t Headroom = 48u << 20;
constexpr std::size_t CopyBytesPerUnit = 2 + 3;

bool RoomFor(std::size_t Bytes)
{
  // volatile: the allocation is made, not optimised away with its free.
  void* volatile trial = std::malloc(Bytes);
  const bool room = trial != nullptr;
  std::free(trial);
  return room;
}

} // namespace

QString TTextModel::Slice(int From, int To) const
{
  From = std::clamp(From, 0, Length());
  To = std::clamp(To, From, Length());
  QString s(To - From, Qt::Uninitialized);
  buffer.Copy(static_cast<std::size_t>(From), static_cast<std::size_t>(To),
              reinterpret_cast<char16_t*>(s.data()));
  return s;
}

void TTextModel::SetText(const QString& Text, bool TellRemoved)
{
  const QString removed = TellRemoved ? Slice(0, Length()) : QString();
  Replace(0, Length(), Text);
  history.clear();
  undoState = 0;
  undoKept = 0;
  separator = false;
  cursor = anchor = Length();
  // Told even when the old text is not: the text changed all the same.
  if (Changed)
    Changed(0, removed, Text);
}

void TTextModel::MoveCursor(int Position, bool Select)
{
  Position = std::clamp(Position, 0, Length());
  if (Position != cursor)
    Separate();
  cursor = Position;
  if (!Select)
    anchor = cursor;
}

void TTextModel::Place(int Anchor, int Cursor)
{
  anchor = std::clamp(Anchor, 0, Length());
  cursor = std::clamp(Cursor, 0, Length());
}

void TTextModel::Insert(const QString& Text)
{
  // An insert that would be refused is refused before the selection goes.
  if (HasSelection() && !Text.isEmpty())
    Check(SelectionStart(), SelectionEnd(), Text.size());
  RemoveSelectedText();
  InsertText(Text);
}

TTextBuffer::TReady TTextModel::InsertReady(TPlace Place, const QString& Text)
{
  return TTextBuffer::Ready(
      static_cast<std::size_t>(Place.length), static_cast<std::size_t>(Place.from),
      {reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<std::size_t>(Text.size())});
}

void TTextModel::Insert(const QString& Text, TTextBuffer::TReady&& Ready)
{
  const std::size_t from = static_cast<std::size_t>(SelectionStart());
  const std::size_t length = static_cast<std::size_t>(Length() - (SelectionEnd() - SelectionStart()));
  const bool fits = Ready.For(from, length, static_cast<std::size_t>(Text.size()));
  if (HasSelection() && !Text.isEmpty())
    Check(SelectionStart(), SelectionEnd(), Text.size(), fits ? &Ready : nullptr);
  RemoveSelectedText();
  InsertText(Text, fits ? &Ready : nullptr);
}

void TTextModel::Tell(int From, const QString& Removed, const QString& Inserted)
{
  if (Changed && (!Removed.isEmpty() || !Inserted.isEmpty()))
    Changed(From, Removed, Inserted);
}

// Every edit of the text: a failed allocation, too little room left after it, or a
// text longer than a position can count, throws before anything changes.
void TTextModel::Replace(int From, int To, const QString& With)
{
  Check(From, To, With.size());
  if (Changing)
    Changing(From, To);
  Change(From, To, With);
}

void TTextModel::Check(int From, int To, qsizetype Inserted, const TTextBuffer::TReady* Ready) const
{
  const std::size_t removed = static_cast<std::size_t>(To - From);
  const std::size_t inserted = static_cast<std::size_t>(Inserted);
  const std::size_t after = static_cast<std::size_t>(Length()) - removed + inserted;
  if (after > static_cast<std::size_t>(INT_MAX))
    throw std::bad_alloc();
  // Storage made ready counts as already had; the rest must still be there.
  const std::size_t ready = Ready ? Ready->capacity * sizeof(char16_t) : 0;
  const std::size_t bytes =
      (ready > 0 ? 0 : buffer.BytesToReplace(removed, inserted)) + removed * sizeof(char16_t);
  if (bytes + ready >= BigEdit && !RoomFor(bytes + after * CopyBytesPerUnit + Headroom))
    throw std::bad_alloc();
}

// The change itself, with no check: where the text does not outgrow its room (taking
// an edit back), it allocates nothing.
void TTextModel::Change(int From, int To, const QString& With)
{
  buffer.Replace(static_cast<std::size_t>(From), static_cast<std::size_t>(To),
                 {reinterpret_cast<const char16_t*>(With.utf16()), static_cast<std::size_t>(With.size())});
  FindDirection(From, To, static_cast<int>(With.size()));
}

// The text runs the way of its first character that has a way of its own, as in a
// line edit, looked for among the first DirectionReach. An edit after that character
// leaves it; one before it looks again from the edit on.
void TTextModel::FindDirection(int From, int To, int Inserted)
{
  if (firstStrong >= 0 && firstStrong < From)
    return;
  const auto strong = [this](int At) {
    const QChar::Direction d = DirectionAt(At);
    return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL;
  };
  const int limit = std::min(Length(), DirectionReach);
  const int old = firstStrong;
  firstStrong = -1;
  for (int i = From; i < std::min(From + Inserted, limit) && firstStrong < 0; ++i)
    if (strong(i))
      firstStrong = i;
  if (firstStrong < 0 && old >= To)
    firstStrong = old + Inserted - (To - From);
  for (int i = From + Inserted; i < limit && firstStrong < 0; ++i)
    if (strong(i))
      firstStrong = i;
  if (firstStrong < 0) {
    rightToLeft = false;
    return;
  }
  const QChar::Direction d = DirectionAt(firstStrong);
  rightToLeft = d == QChar::DirR || d == QChar::DirAL;
}

// The direction of the character that starts at At, by code point: the second unit
// of a pair has none of its own, nor has half a pair alone (a line edit shows it as
// a replacement character).
QChar::Direction TTextModel::DirectionAt(int At) const
{
  const char16_t here = this->At(At);
  if (QChar::isHighSurrogate(here) && At + 1 < Length() && QChar::isLowSurrogate(this->At(At + 1)))
    return QChar::direction(QChar::surrogateToUcs4(here, this->At(At + 1)));
  if (QChar::isSurrogate(here))
    return QChar::DirON;
  return QChar(here).direction();
}

// Undo history, as a plain line edit keeps it: an entry merges into the run before
// it when it continues it, and a separator goes in first when the caret has moved.
void TTextModel::AddCommand(Command C)
{
  history.erase(history.begin() + static_cast<std::ptrdiff_t>(undoState), history.end());
  if (separator && undoState > 0 && history.back().op != Op::Separator) {
    history.push_back({Op::Separator, 0, QString(), C.cursor, C.selectionStart, C.selectionEnd});
    separator = false;
  } else if (!separator && undoState > 0 && history.back().op == C.op) {
    Command& last = history.back();
    const bool continues = (C.op == Op::Insert && last.position + last.text.size() == C.position) ||
                           (C.op == Op::Remove && C.position + C.text.size() == last.position) ||
                           (C.op == Op::Delete && C.position == last.position);
    if (continues) {
      undoKept += C.text.size();
      if (C.op == Op::Remove) {
        last.text.prepend(C.text);
        last.position = C.position;
      } else {
        last.text.append(C.text);
      }
      undoState = history.size();
      return;
    }
  }
  separator = false;
  undoKept += C.text.size();
  history.push_back(std::move(C));
  undoState = history.size();
}

void TTextModel::TrimHistory()
{
  const qsizetype allowed = UndoShare * std::max<qsizetype>(Length(), UndoFloor);
  std::size_t oldest = 0;
  while (undoKept > allowed && undoState - oldest > 1) {
    undoKept -= history[oldest].text.size();
    ++oldest;
  }
  if (oldest > 0) {
    history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(oldest));
    undoState -= oldest;
  }
}

void TTextModel::InsertText(const QString& Text, TTextBuffer::TReady* Ready)
{
  if (Text.isEmpty())
    return;
  const int at = cursor;
  history.reserve(undoState + 2);
  if (Ready) {
    Check(at, at, Text.size(), Ready);
    if (Changing)
      Changing(at, at);
    buffer.Insert(static_cast<std::size_t>(at),
                  {reinterpret_cast<const char16_t*>(Text.utf16()), static_cast<std::size_t>(Text.size())},
                  std::move(*Ready));
    FindDirection(at, at, static_cast<int>(Text.size()));
  } else {
    Replace(at, at, Text);
  }
  const int end = at + static_cast<int>(Text.size());
  try {
    // The separator's caret is where a line edit has it then: past the first character.
    AddCommand({Op::Insert, at, Text, at + 1, 0, 0});
  } catch (...) {
    Change(at, end, QString());
    throw;
  }
  cursor = anchor = end;
  Tell(at, QString(), Text);
  TrimHistory();
}

void TTextModel::RemoveSelectedText()
{
  if (!HasSelection())
    return;
  Separate();
  const int from = SelectionStart(), to = SelectionEnd();
  QString removed = Slice(from, to);
  history.reserve(undoState + 3);
  Replace(from, to, QString());
  AddCommand({Op::SetSelection, 0, QString(), cursor, from, to});
  AddCommand({Op::RemoveSelection, from, removed, cursor, 0, 0});
  cursor = anchor = from;
  Tell(from, removed, QString());
  TrimHistory();
}

// Backspace takes one code point, Delete one grapheme: a character and the marks on
// it go with Delete, while Backspace lets a mark be typed again.
void TTextModel::DeleteAt(int Position, int Count, Op How)
{
  if (Count <= 0 || Position < 0 || Position + Count > Length())
    return;
  QString removed = Slice(Position, Position + Count);
  history.reserve(undoState + 2);
  Replace(Position, Position + Count, QString());
  try {
    AddCommand({How, Position, removed, Position, 0, 0});
  } catch (...) {
    Change(Position, Position, removed);
    throw;
  }
  cursor = anchor = Position;
  Tell(Position, removed, QString());
  TrimHistory();
}

void TTextModel::Delete()
{
  if (HasSelection())
    RemoveSelectedText();
  else
    DeleteAt(cursor, NextCharacter(cursor) - cursor, Op::Delete);
}

void TTextModel::Backspace()
{
  if (HasSelection()) {
    RemoveSelectedText();
    return;
  }
  if (cursor == 0)
    return;
  int from = cursor - 1;
  if (from > 0 && QChar::isLowSurrogate(At(from)) && QChar::isHighSurrogate(At(from - 1)))
    --from;
  DeleteAt(from, cursor - from, Op::Remove);
}

void TTextModel::PutText(int Position, const QString& Text, bool CaretAfter)
{
  Replace(Position, Position, Text);
  cursor = anchor = CaretAfter ? Position + static_cast<int>(Text.size()) : Position;
  Tell(Position, QString(), Text);
}

void TTextModel::TakeText(int Position, const QString& Text)
{
  Replace(Position, Position + static_cast<int>(Text.size()), QString());
  cursor = anchor = Position;
  Tell(Position, Text, QString());
}

void TTextModel::Undo()
{
  // With nothing to undo, nothing changes, the selection included.
  if (undoState == 0)
    return;
  anchor = cursor;
  // A step is counted as undone only once it is: an edit that fails leaves it done.
  while (undoState > 0) {
    Command& c = history[undoState - 1];
    switch (c.op) {
    case Op::Separator:
      --undoState;
      continue;
    case Op::Insert:
      TakeText(c.position, c.text);
      break;
    case Op::Remove:
    case Op::RemoveSelection:
      PutText(c.position, c.text, true);
      break;
    case Op::Delete:
      PutText(c.position, c.text, false);
      break;
    case Op::SetSelection:
      cursor = c.cursor;
      anchor = cursor == c.selectionStart ? c.selectionEnd : c.selectionStart;
      break;
    }
    --undoState;
    if (undoState > 0) {
      const Op next = history[undoState - 1].op;
      if (next != c.op && next < Op::RemoveSelection && (c.op < Op::RemoveSelection || next == Op::Separator))
        break;
    }
  }
}

void TTextModel::Redo()
{
  if (undoState >= history.size())
    return;
  anchor = cursor;
  while (undoState < history.size()) {
    Command& c = history[undoState];
    switch (c.op) {
    case Op::Insert:
      PutText(c.position, c.text, true);
      break;
    case Op::Remove:
    case Op::Delete:
    case Op::RemoveSelection:
      TakeText(c.position, c.text);
      break;
    case Op::Separator:
    case Op::SetSelection:
      cursor = std::min(c.cursor, Length());
      anchor = c.selectionStart == c.selectionEnd ? cursor
               : cursor == c.selectionStart       ? c.selectionEnd
                                                  : c.selectionStart;
      break;
    }
    ++undoState;
    if (undoState < history.size()) {
      const Op next = history[undoState].op;
      if (next != c.op && c.op < Op::RemoveSelection && next != Op::Separator &&
          (next < Op::RemoveSelection || c.op == Op::Separator))
        break;
    }
  }
}

// A boundary found at the edge of the stretch looked in may only be the stretch's
// end: the stretch then doubles until the boundary lies inside it or the stretch
// reaches the text's end, so that a grapheme of any length is one step.
int TTextModel::NextCharacter(int Position) const
{
  const int size = Length();
  if (Position >= size)
    return size;
  // What comes before counts too: inside a cluster (emoji joined by a zero-width
  // joiner), the next stop is the cluster's end.
  int from = std::max(0, Position - BoundaryReach);
  if (from > 0 && QChar::isLowSurrogate(At(from)))
    --from;
  for (qsizetype reach = BoundaryReach;; reach *= 2) {
    const int to = static_cast<int>(std::min<qsizetype>(size, Position + reach));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, Slice(from, to));
    finder.setPosition(Position - from);
    const qsizetype at = finder.toNextBoundary();
    const int next = at <= Position - from ? Position + 1 : from + static_cast<int>(at);
    if (next < to || to == size)
      return next;
  }
}

int TTextModel::PreviousCharacter(int Position) const
{
  if (Position <= 0)
    return 0;
  for (qsizetype reach = BoundaryReach;; reach *= 2) {
    int from = static_cast<int>(std::max<qsizetype>(0, Position - reach));
    if (from > 0 && QChar::isLowSurrogate(At(from)))
      --from;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, Slice(from, Position));
    finder.toEnd();
    const int previous = from + static_cast<int>(std::max<qsizetype>(finder.toPreviousBoundary(), 0));
    if (previous > from || from == 0)
      return previous;
  }
}
