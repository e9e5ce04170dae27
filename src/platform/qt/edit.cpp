#include "platform/qt/edit.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// How far around a position boundaries are looked for first.
constexpr int BoundaryReach = 256;

// A text up to this length is laid out whole, as a plain line edit lays it out;
// a longer one only around the caret.
constexpr int WholeLayoutLength = 4096;

// How far the search for the text's direction goes: its first character with a
// direction of its own decides, as in any line edit, unless it comes later.
constexpr int DirectionReach = 1 << 16;

// Undo keeps its entries while they hold no more text than this many times the
// field's own (the newest step is always kept).
constexpr qsizetype UndoShare = 2;
constexpr qsizetype UndoFloor = 1 << 20;

// An edit that needs more memory than BigEdit goes ahead only if as much again as
// Headroom would still be free after it: Qt's text layout and its fonts do not
// survive running out of memory, and they draw the field once the edit is made.
constexpr std::size_t BigEdit = 1 << 20;
constexpr std::size_t Headroom = 48u << 20;

bool RoomFor(std::size_t Bytes)
{
  // volatile: the allocation is made, not optimised away with its free.
  void* volatile trial = std::malloc(Bytes);
  const bool room = trial != nullptr;
  std::free(trial);
  return room;
}

bool WithTheWindow(Qt::FocusReason Reason)
{
  return Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason;
}

// What a line edit takes as typing: a printable text, not one made with Control.
bool AcceptableInput(const QKeyEvent* Event)
{
  const QString text = Event->text();
  if (text.isEmpty())
    return false;
  const QChar c = text.at(0);
  if (c.category() == QChar::Other_Format)
    return true;
  const Qt::KeyboardModifiers mods = Event->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
    return false;
  return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
         (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

// The Windows key scheme (a platform's theme decides it) cancels a selection where
// the others collapse it to the side the arrow points to. Its Undo alone has
// Alt+Backspace.
bool WindowsKeyScheme()
{
  return QKeySequence::keyBindings(QKeySequence::Undo).contains(QKeySequence(Qt::ALT | Qt::Key_Backspace));
}

QString ShortcutText(QKeySequence::StandardKey Key)
{
  if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
    return QString();
  return QLatin1Char('\t') + QKeySequence(Key).toString(QKeySequence::NativeText);
}

} // namespace

TNativeEdit::TNativeEdit(QWidget* Parent) : QWidget(Parent)
{
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAcceptDrops(true);
}

TNativeEdit::~TNativeEdit() = default;

QString TNativeEdit::text() const
{
  return Slice(0, length());
}

QString TNativeEdit::Slice(int From, int To) const
{
  From = std::clamp(From, 0, length());
  To = std::clamp(To, From, length());
  QString s(To - From, Qt::Uninitialized);
  buffer.Copy(static_cast<std::size_t>(From), static_cast<std::size_t>(To),
              reinterpret_cast<char16_t*>(s.data()));
  return s;
}

void TNativeEdit::setText(const QString& Text)
{
  // The whole old text only for a reader that listens: it costs its length.
  const QString removed = QAccessible::isActive() ? text() : QString();
  Replace(0, length(), Text);
  history.clear();
  undoState = 0;
  undoKept = 0;
  separator = false;
  cursor = anchor = length();
  NotifyText(0, removed, Text);
  Reflow(nullptr);
}

void TNativeEdit::setCursorPosition(int Position)
{
  MoveCursor(std::max(0, Position), false);
  Reflow(nullptr);
}

QString TNativeEdit::selectedText() const
{
  return Slice(selectionStart(), selectionEnd());
}

void TNativeEdit::setSelection(int Start, int Length)
{
  Start = std::clamp(Start, 0, length());
  const int end = std::clamp(Start + Length, 0, length());
  anchor = Start;
  cursor = end;
  Reflow(nullptr);
}

void TNativeEdit::selectAll()
{
  cursor = anchor = 0;
  MoveCursor(length(), true);
  Reflow(nullptr);
}

void TNativeEdit::deselect()
{
  anchor = cursor;
  Reflow(nullptr);
}

void TNativeEdit::insert(const QString& Text)
{
  const Pin pin = PinFor(rightToLeft ? selectionEnd() : selectionStart(),
                         selectionStart() + static_cast<int>(Text.size()));
  RemoveSelectedText();
  InsertText(Text);
  Reflow(&pin);
}

void TNativeEdit::cut()
{
  if (!hasSelectedText())
    return;
  copy();
  Delete();
  Reflow(nullptr);
}

void TNativeEdit::copy() const
{
  CopyTo(selectionStart(), selectionEnd(), QClipboard::Clipboard);
}

void TNativeEdit::CopyTo(int From, int To, QClipboard::Mode Mode) const
{
  if (From < To)
    QGuiApplication::clipboard()->setText(Slice(From, To), Mode);
}

void TNativeEdit::OfferSelection() const
{
  if (QGuiApplication::clipboard()->supportsSelection())
    CopyTo(selectionStart(), selectionEnd(), QClipboard::Selection);
}

void TNativeEdit::PasteFrom(QClipboard::Mode Mode)
{
  const QString pasted = QGuiApplication::clipboard()->text(Mode);
  if (pasted.isEmpty() && !hasSelectedText())
    return;
  // A paste is an undo step of its own.
  Separate();
  insert(pasted);
  Separate();
}

void TNativeEdit::undo()
{
  Undo();
  Reflow(nullptr);
}

void TNativeEdit::redo()
{
  Redo();
  Reflow(nullptr);
}

// Every edit of the text: a failed allocation, or too little room left after it,
// throws before anything changes.
void TNativeEdit::Replace(int From, int To, const QString& With)
{
  const std::size_t removed = static_cast<std::size_t>(To - From);
  const std::size_t bytes = buffer.BytesToReplace(removed, static_cast<std::size_t>(With.size()));
  if (bytes + removed * sizeof(char16_t) >= BigEdit &&
      !RoomFor(bytes + removed * sizeof(char16_t) + Headroom))
    throw std::bad_alloc();
  Change(From, To, With);
}

// The change itself, with no check: where the text does not outgrow its room (taking
// an edit back), it allocates nothing.
void TNativeEdit::Change(int From, int To, const QString& With)
{
  buffer.Replace(static_cast<std::size_t>(From), static_cast<std::size_t>(To),
                 {reinterpret_cast<const char16_t*>(With.utf16()), static_cast<std::size_t>(With.size())});
  laidOut.reset();
  FindDirection(From, To, static_cast<int>(With.size()));
}

// The text runs the way of its first character that has a way of its own, as in a
// line edit, looked for among the first DirectionReach. An edit after that character
// leaves it; one before it looks again from the edit on.
void TNativeEdit::FindDirection(int From, int To, int Inserted)
{
  if (firstStrong >= 0 && firstStrong < From)
    return;
  const auto strong = [this](int At) {
    const QChar::Direction d = DirectionAt(At);
    return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL;
  };
  const int limit = std::min(length(), DirectionReach);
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
// of a pair has none of its own.
QChar::Direction TNativeEdit::DirectionAt(int At) const
{
  const auto unit = [this](int I) { return buffer.At(static_cast<std::size_t>(I)); };
  const char16_t here = unit(At);
  if (QChar::isHighSurrogate(here) && At + 1 < length() && QChar::isLowSurrogate(unit(At + 1)))
    return QChar::direction(QChar::surrogateToUcs4(here, unit(At + 1)));
  if (QChar::isLowSurrogate(here) && At > 0 && QChar::isHighSurrogate(unit(At - 1)))
    return QChar::DirON;
  return QChar(here).direction();
}

// Undo history, as a plain line edit keeps it: an entry merges into the run before
// it when it continues it, and a separator goes in first when the caret has moved.
void TNativeEdit::AddCommand(Command C)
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

void TNativeEdit::TrimHistory()
{
  const qsizetype allowed = UndoShare * std::max<qsizetype>(length(), UndoFloor);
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

void TNativeEdit::InsertText(const QString& Text)
{
  if (Text.isEmpty())
    return;
  const int at = cursor;
  history.reserve(undoState + 2);
  Replace(at, at, Text);
  const int end = at + static_cast<int>(Text.size());
  try {
    // The separator's caret is where a line edit has it then: past the first character.
    AddCommand({Op::Insert, at, Text, at + 1, 0, 0});
  } catch (...) {
    Change(at, end, QString());
    throw;
  }
  NotifyText(at, QString(), Text);
  cursor = anchor = end;
  TrimHistory();
}

void TNativeEdit::RemoveSelectedText()
{
  if (!hasSelectedText())
    return;
  Separate();
  const int from = selectionStart(), to = selectionEnd();
  QString removed = Slice(from, to);
  history.reserve(undoState + 3);
  Replace(from, to, QString());
  NotifyText(from, removed, QString());
  AddCommand({Op::SetSelection, 0, QString(), cursor, from, to});
  AddCommand({Op::RemoveSelection, from, std::move(removed), cursor, 0, 0});
  cursor = anchor = from;
  TrimHistory();
}

// Backspace takes one code point, Delete one grapheme: a character and the marks on
// it go with Delete, while Backspace lets a mark be typed again.
void TNativeEdit::DeleteAt(int Position, int Count, Op How)
{
  if (Count <= 0 || Position < 0 || Position + Count > length())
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
  NotifyText(Position, removed, QString());
  TrimHistory();
}

void TNativeEdit::Delete()
{
  if (hasSelectedText())
    RemoveSelectedText();
  else
    DeleteAt(cursor, NextCharacter(cursor) - cursor, Op::Delete);
}

void TNativeEdit::Backspace()
{
  if (hasSelectedText()) {
    RemoveSelectedText();
    return;
  }
  if (cursor == 0)
    return;
  int from = cursor - 1;
  if (from > 0 && QChar(buffer.At(static_cast<std::size_t>(from))).isLowSurrogate() &&
      QChar(buffer.At(static_cast<std::size_t>(from - 1))).isHighSurrogate())
    --from;
  DeleteAt(from, cursor - from, Op::Remove);
}

void TNativeEdit::PutText(int Position, const QString& Text, bool CaretAfter)
{
  Replace(Position, Position, Text);
  NotifyText(Position, QString(), Text);
  cursor = anchor = CaretAfter ? Position + static_cast<int>(Text.size()) : Position;
}

void TNativeEdit::TakeText(int Position, const QString& Text)
{
  Replace(Position, Position + static_cast<int>(Text.size()), QString());
  NotifyText(Position, Text, QString());
  cursor = anchor = Position;
}

void TNativeEdit::Undo()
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

void TNativeEdit::Redo()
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
      cursor = std::min(c.cursor, length());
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

void TNativeEdit::MoveCursor(int Position, bool Select)
{
  Position = std::clamp(Position, 0, length());
  if (Position != cursor)
    Separate();
  cursor = Position;
  if (!Select)
    anchor = cursor;
  caretShown = true;
}

// A boundary found at the edge of the stretch looked in may only be the stretch's
// end: the stretch then doubles until the boundary lies inside it or the stretch
// reaches the text's end, so that a grapheme or word of any length is one step.
int TNativeEdit::NextCharacter(int Position) const
{
  const int size = length();
  if (Position >= size)
    return size;
  // What comes before counts too: inside a cluster (emoji joined by a zero-width
  // joiner), the next stop is the cluster's end.
  int from = std::max(0, Position - BoundaryReach);
  if (from > 0 && QChar(buffer.At(static_cast<std::size_t>(from))).isLowSurrogate())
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

int TNativeEdit::PreviousCharacter(int Position) const
{
  if (Position <= 0)
    return 0;
  for (qsizetype reach = BoundaryReach;; reach *= 2) {
    int from = static_cast<int>(std::max<qsizetype>(0, Position - reach));
    if (from > 0 && QChar(buffer.At(static_cast<std::size_t>(from))).isLowSurrogate())
      --from;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, Slice(from, Position));
    finder.toEnd();
    const int previous = from + static_cast<int>(std::max<qsizetype>(finder.toPreviousBoundary(), 0));
    if (previous > from || from == 0)
      return previous;
  }
}

// Words as a line edit steps over them: its text layout's own word stops, looked
// for in the stretch around the position.
int TNativeEdit::NextWord(int Position) const
{
  const int size = length();
  const int from = std::max(0, Position - BoundaryReach);
  for (qsizetype reach = BoundaryReach;; reach *= 2) {
    const int to = static_cast<int>(std::min<qsizetype>(size, Position + reach));
    QTextLayout words(Slice(from, to), font());
    const int next = from + words.nextCursorPosition(Position - from, QTextLayout::SkipWords);
    if (next < to || to == size)
      return next;
  }
}

int TNativeEdit::PreviousWord(int Position) const
{
  const int to = std::min(length(), Position + BoundaryReach);
  for (qsizetype reach = BoundaryReach;; reach *= 2) {
    const int from = static_cast<int>(std::max<qsizetype>(0, Position - reach));
    QTextLayout words(Slice(from, to), font());
    const int previous = from + words.previousCursorPosition(Position - from, QTextLayout::SkipWords);
    if (previous > from || from == 0)
      return previous;
  }
}

void TNativeEdit::SelectWordAt(int Position)
{
  const int next = std::min(Position + 1, length());
  const int start = PreviousWord(next);
  MoveCursor(start, false);
  int end = NextWord(start);
  while (end > Position && QChar(buffer.At(static_cast<std::size_t>(end - 1))).isSpace())
    --end;
  MoveCursor(end, true);
}

QRect TNativeEdit::ContentRect() const
{
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.rect = rect();
  panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
  return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).adjusted(2, 1, -2, -1);
}

// How many characters from the first shown can be on screen: every character but a
// combining mark takes at least a pixel.
int TNativeEdit::ShownLength() const
{
  return 2 * std::max(ContentRect().width(), 0) + 16;
}

QTextLayout& TNativeEdit::Layout() const
{
  if (!laidOut) {
    auto layout = std::make_unique<QTextLayout>(Slice(windowFrom, windowTo), font());
    QTextOption option;
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    laidOut = std::move(layout);
  }
  return *laidOut;
}

int TNativeEdit::LayoutX(int Position) const
{
  const QTextLine line = Layout().lineAt(0);
  if (!line.isValid())
    return 0;
  return qRound(line.cursorToX(std::clamp(Position, windowFrom, windowTo) - windowFrom));
}

TNativeEdit::Pin TNativeEdit::PinFor(int Before, int After) const
{
  if (Before < windowFrom || Before > windowTo)
    return {-1, -1, 0};
  return {Before, After, LayoutX(Before) - hscroll};
}

// Once the text or the caret has changed: the stretch to lay out, the scrolling,
// and what screen readers and input methods are told. A long text is laid out only
// around the caret, and keeps Kept where it was on screen as that stretch moves.
void TNativeEdit::Reflow(const Pin* Kept)
{
  const int size = length();
  int from = 0, to = size;
  if (size > WholeLayoutLength) {
    const int reach = 2 * ShownLength();
    const bool inside = laidOut && windowTo <= size &&
                        cursor >= (windowFrom > 0 ? windowFrom + reach / 2 : 0) &&
                        cursor <= (windowTo < size ? windowTo - reach / 2 : size);
    from = inside ? windowFrom : std::max(0, cursor - reach);
    to = inside ? windowTo : std::min(size, cursor + reach);
  }
  // Laid out whole, the text scrolls as a line edit's does, from where it was: the
  // caret is kept in place on screen only while a long text's stretch moves.
  const bool whole = from == 0 && to == size;
  if (from != windowFrom || to != windowTo) {
    const int oldCursorX = laidOut ? LayoutX(cursor) - hscroll : 0;
    const bool hadLayout = static_cast<bool>(laidOut);
    windowFrom = from;
    windowTo = to;
    laidOut.reset();
    if (!whole) {
      if (Kept && Kept->before >= 0)
        hscroll = LayoutX(Kept->after) - Kept->x;
      else if (hadLayout)
        hscroll = LayoutX(cursor) - oldCursorX;
      else
        hscroll = LayoutX(cursor) - ContentRect().width() / 2;
    }
  } else if (!whole && Kept && Kept->before >= 0) {
    hscroll = LayoutX(Kept->after) - Kept->x;
  }
  // A long text's stretch scrolls here; a whole one, as a line edit's, when painted.
  if (!whole)
    ScrollToCursor();
  NotifyCaret();
  update();
  updateMicroFocus();
}

// The scrolling of a plain line edit: a text that fits is aligned (to the right when
// it runs right to left); one that does not keeps the caret in view.
void TNativeEdit::ScrollToCursor()
{
  const QTextLine line = Layout().lineAt(0);
  if (!line.isValid())
    return;
  const int width = ContentRect().width();
  const int widthUsed = qRound(line.naturalTextWidth()) + 1;
  const int cix = LayoutX(cursor);
  if (windowFrom == 0 && windowTo == length() && widthUsed <= width)
    hscroll = rightToLeft ? widthUsed - width + 1 : 0;
  else if (cix - hscroll >= width)
    hscroll = cix - width + 1;
  else if (cix - hscroll < 0 && hscroll < widthUsed)
    hscroll = cix;
  else if (widthUsed - hscroll < width && windowTo == length())
    hscroll = widthUsed - width + 1;
  else if (windowFrom == 0)
    hscroll = std::max(0, hscroll);
}

// What screen readers are told: text that went or came at From, and where the caret
// and the selection are now.
void TNativeEdit::NotifyText(int From, const QString& Removed, const QString& Inserted)
{
  if (Removed.isEmpty() && Inserted.isEmpty())
    return;
  if (Removed.isEmpty()) {
    QAccessibleTextInsertEvent event(this, From, Inserted);
    QAccessible::updateAccessibility(&event);
  } else if (Inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(this, From, Removed);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(this, From, Removed, Inserted);
    QAccessible::updateAccessibility(&event);
  }
}

void TNativeEdit::NotifyCaret()
{
  // An empty selection is none, wherever the caret is.
  const int start = hasSelectedText() ? selectionStart() : -1;
  const int end = hasSelectedText() ? selectionEnd() : -1;
  if (start != toldSelectionStart || end != toldSelectionEnd) {
    toldSelectionStart = start;
    toldSelectionEnd = end;
    QAccessibleTextSelectionEvent event(this, hasSelectedText() ? start : cursor,
                                        hasSelectedText() ? end : cursor);
    event.setCursorPosition(cursor);
    QAccessible::updateAccessibility(&event);
  }
  if (cursor != toldCursor) {
    toldCursor = cursor;
    QAccessibleTextCursorEvent event(this, cursor);
    QAccessible::updateAccessibility(&event);
  }
}

int TNativeEdit::TextTop() const
{
  const QRect r = ContentRect();
  return r.y() + (r.height() - fontMetrics().height() + 1) / 2;
}

int TNativeEdit::PositionAt(int X) const
{
  const QTextLine line = Layout().lineAt(0);
  if (!line.isValid())
    return windowFrom;
  return windowFrom + line.xToCursor(X - ContentRect().x() + hscroll, QTextLine::CursorBetweenCharacters);
}

// The rectangle a line edit gives input methods and repaints for its caret: from 5
// pixels left of the caret to 4 right of it, a pixel taller than the line.
QRect TNativeEdit::cursorRect() const
{
  const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  return QRect(ContentRect().x() + LayoutX(cursor) - hscroll - 5, TextTop(), width + 9,
               fontMetrics().height() + 1);
}

QRect TNativeEdit::CharacterRect(int Position) const
{
  const int from = LayoutX(Position);
  const int to = LayoutX(NextCharacter(Position));
  const int x = ContentRect().x() - hscroll;
  return QRect(x + std::min(from, to), TextTop(), std::max(std::abs(to - from), 1), fontMetrics().height());
}

QSize TNativeEdit::sizeHint() const
{
  const QFontMetrics fm = fontMetrics();
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
  const QSize text(fm.horizontalAdvance(QLatin1Char('x')) * 17 + 4, std::max(fm.height(), 14) + 2);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, text, this);
}

QSize TNativeEdit::minimumSizeHint() const
{
  return {sizeHint().height(), sizeHint().height()};
}

QVariant TNativeEdit::inputMethodQuery(Qt::InputMethodQuery Query) const
{
  // Input methods see the text around the caret, never all of it.
  const int from = std::max(0, selectionStart() - BoundaryReach);
  const int to = std::min(length(), selectionEnd() + BoundaryReach);
  switch (Query) {
  case Qt::ImEnabled:
    return isEnabled();
  case Qt::ImCursorRectangle:
    return cursorRect();
  case Qt::ImFont:
    return font();
  case Qt::ImCursorPosition:
    return cursor - from;
  case Qt::ImAnchorPosition:
    return anchor - from;
  case Qt::ImSurroundingText:
    return Slice(from, to);
  case Qt::ImCurrentSelection:
    return Slice(selectionStart(), std::min(selectionEnd(), selectionStart() + 2 * BoundaryReach));
  case Qt::ImHints:
    return static_cast<int>(Qt::ImhNoPredictiveText);
  default:
    return QWidget::inputMethodQuery(Query);
  }
}

bool TNativeEdit::event(QEvent* Event)
{
  // The field's own keys are not taken as shortcuts elsewhere in the window.
  if (Event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(Event);
    using K = QKeySequence;
    static const K::StandardKey own[] = {K::Copy,
                                         K::Cut,
                                         K::Paste,
                                         K::Undo,
                                         K::Redo,
                                         K::SelectAll,
                                         K::Delete,
                                         K::DeleteEndOfWord,
                                         K::DeleteStartOfWord,
                                         K::DeleteEndOfLine,
                                         K::DeleteCompleteLine,
                                         K::MoveToNextChar,
                                         K::MoveToPreviousChar,
                                         K::MoveToNextWord,
                                         K::MoveToPreviousWord,
                                         K::MoveToStartOfLine,
                                         K::MoveToEndOfLine,
                                         K::MoveToStartOfBlock,
                                         K::MoveToEndOfBlock,
                                         K::MoveToStartOfDocument,
                                         K::MoveToEndOfDocument,
                                         K::SelectNextChar,
                                         K::SelectPreviousChar,
                                         K::SelectNextWord,
                                         K::SelectPreviousWord,
                                         K::SelectStartOfLine,
                                         K::SelectEndOfLine,
                                         K::SelectStartOfBlock,
                                         K::SelectEndOfBlock,
                                         K::SelectStartOfDocument,
                                         K::SelectEndOfDocument};
    const bool ours =
        std::any_of(std::begin(own), std::end(own), [&](K::StandardKey k) { return key->matches(k); });
    if (ours || key->key() == Qt::Key_Backspace ||
        (AcceptableInput(key) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
      Event->accept();
      return true;
    }
  }
  return QWidget::event(Event);
}

// The keys of a plain line edit, in its order, and two of our own: Control with
// Home or End goes to the ends, as in the platforms' other fields.
bool TNativeEdit::ProcessKey(QKeyEvent* Event)
{
  using K = QKeySequence;
  const auto is = [Event](K::StandardKey k) { return Event->matches(k); };
  const int forward = rightToLeft ? -1 : 1;
  const auto step = [this](int Steps, bool Select) {
    int c = cursor;
    for (; Steps > 0; --Steps)
      c = NextCharacter(c);
    for (; Steps < 0; ++Steps)
      c = PreviousCharacter(c);
    MoveCursor(c, Select);
  };
  if (is(K::Undo)) {
    Undo();
  } else if (is(K::Redo)) {
    Redo();
  } else if (is(K::SelectAll)) {
    cursor = anchor = 0;
    MoveCursor(length(), true);
  } else if (is(K::Copy)) {
    copy();
  } else if (is(K::Paste)) {
    // Ctrl+Shift+Insert, a paste only where the keys are X11's, pastes the primary
    // selection there, as a line edit's does.
    const bool primary =
        Event->key() == Qt::Key_Insert && Event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
    PasteFrom(primary ? QClipboard::Selection : QClipboard::Clipboard);
  } else if (is(K::Cut)) {
    if (hasSelectedText()) {
      copy();
      Delete();
    }
  } else if (is(K::DeleteEndOfLine)) {
    anchor = cursor;
    cursor = length();
    CopyTo(anchor, cursor, QClipboard::Clipboard);
    Delete();
  } else if (is(K::MoveToStartOfLine) || is(K::MoveToStartOfBlock) || is(K::MoveToStartOfDocument)) {
    MoveCursor(0, false);
  } else if (is(K::MoveToEndOfLine) || is(K::MoveToEndOfBlock) || is(K::MoveToEndOfDocument)) {
    MoveCursor(length(), false);
  } else if (is(K::SelectStartOfLine) || is(K::SelectStartOfBlock)) {
    MoveCursor(0, true);
  } else if (is(K::SelectEndOfLine) || is(K::SelectEndOfBlock)) {
    MoveCursor(length(), true);
  } else if (is(K::MoveToNextChar)) {
    if (hasSelectedText() && !WindowsKeyScheme())
      MoveCursor(selectionEnd(), false);
    else
      step(forward, false);
  } else if (is(K::MoveToPreviousChar)) {
    if (hasSelectedText() && !WindowsKeyScheme())
      MoveCursor(selectionStart(), false);
    else
      step(-forward, false);
  } else if (is(K::SelectNextChar)) {
    step(forward, true);
  } else if (is(K::SelectPreviousChar)) {
    step(-forward, true);
  } else if (is(K::MoveToNextWord)) {
    rightToLeft ? WordBackward(false) : WordForward(false);
  } else if (is(K::MoveToPreviousWord)) {
    rightToLeft ? WordForward(false) : WordBackward(false);
  } else if (is(K::SelectNextWord)) {
    rightToLeft ? WordBackward(true) : WordForward(true);
  } else if (is(K::SelectPreviousWord)) {
    rightToLeft ? WordForward(true) : WordBackward(true);
  } else if (is(K::Delete)) {
    Delete();
  } else if (is(K::DeleteEndOfWord)) {
    // A selection grows by the word first, as a line edit's does; where nothing is
    // selected then, the character after the caret goes, as there.
    WordForward(true);
    Delete();
  } else if (is(K::DeleteStartOfWord)) {
    WordBackward(true);
    if (hasSelectedText())
      Delete();
  } else if (is(K::DeleteCompleteLine)) {
    anchor = 0;
    cursor = length();
    copy();
    Delete();
  } else if (Event->key() == Qt::Key_Backspace && (Event->modifiers() & Qt::ControlModifier)) {
    WordBackward(true);
    Delete();
  } else if (Event->key() == Qt::Key_Backspace && !(Event->modifiers() & Qt::ControlModifier)) {
    Backspace();
  } else if (AcceptableInput(Event)) {
    insert(Event->text());
    return true;
  } else {
    return false;
  }
  Reflow(nullptr);
  return true;
}

void TNativeEdit::keyPressEvent(QKeyEvent* Event)
{
  RestartBlink();
  if (!ProcessKey(Event)) {
    // Enter, Escape and the rest belong to the window.
    Event->ignore();
    return;
  }
  OfferSelection();
}

void TNativeEdit::inputMethodEvent(QInputMethodEvent* Event)
{
  if (!Event->commitString().isEmpty() || Event->replacementLength() > 0) {
    if (Event->replacementLength() > 0) {
      const int from = std::clamp(cursor + Event->replacementStart(), 0, length());
      anchor = from;
      cursor = std::clamp(from + Event->replacementLength(), from, length());
    }
    insert(Event->commitString());
  }
  Event->accept();
}

void TNativeEdit::mousePressEvent(QMouseEvent* Event)
{
  pressedAt = Event->position().toPoint();
  if (Event->button() == Qt::RightButton)
    return;
  if (tripleClickTimer.isActive() &&
      (pressedAt - tripleClick).manhattanLength() < QApplication::startDragDistance()) {
    selectAll();
    return;
  }
  MoveCursor(PositionAt(pressedAt.x()), Event->modifiers().testFlag(Qt::ShiftModifier));
  Reflow(nullptr);
}

void TNativeEdit::mouseMoveEvent(QMouseEvent* Event)
{
  if (!(Event->buttons() & Qt::LeftButton))
    return;
  const QPoint at = Event->position().toPoint();
  // Far enough above or below the field, the selection runs to the start or the end.
  const int threshold = QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
  if (threshold > 0 && at.y() > pressedAt.y() + threshold)
    MoveCursor(isRightToLeft() ? 0 : length(), true);
  else if (threshold > 0 && at.y() + threshold < pressedAt.y())
    MoveCursor(isRightToLeft() ? length() : 0, true);
  else
    MoveCursor(PositionAt(at.x()), true);
  Reflow(nullptr);
}

void TNativeEdit::mouseReleaseEvent(QMouseEvent* Event)
{
  if (!QGuiApplication::clipboard()->supportsSelection())
    return;
  if (Event->button() == Qt::LeftButton) {
    OfferSelection();
  } else if (Event->button() == Qt::MiddleButton) {
    anchor = cursor;
    PasteFrom(QClipboard::Selection);
  }
}

void TNativeEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
  if (Event->button() != Qt::LeftButton)
    return;
  SelectWordAt(PositionAt(static_cast<int>(Event->position().x())));
  Reflow(nullptr);
  tripleClickTimer.start(QApplication::doubleClickInterval(), this);
  tripleClick = Event->position().toPoint();
}

QMenu* TNativeEdit::createStandardContextMenu()
{
  const auto tr = [](const char* Text) { return QCoreApplication::translate("QLineEdit", Text); };
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("qt_edit_menu"));
  const auto add = [&](const QString& Text, const char* Icon, bool Enabled, auto Run) {
    QAction* action = menu->addAction(Text);
    action->setIcon(QIcon::fromTheme(QLatin1String(Icon)));
    action->setEnabled(Enabled);
    connect(action, &QAction::triggered, this, Run);
  };
  const bool selected = hasSelectedText();
  const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
  add(tr("&Undo") + ShortcutText(QKeySequence::Undo), "edit-undo", isUndoAvailable(), [this] { undo(); });
  add(tr("&Redo") + ShortcutText(QKeySequence::Redo), "edit-redo", isRedoAvailable(), [this] { redo(); });
  menu->addSeparator();
  add(tr("Cu&t") + ShortcutText(QKeySequence::Cut), "edit-cut", selected, [this] { cut(); });
  add(tr("&Copy") + ShortcutText(QKeySequence::Copy), "edit-copy", selected, [this] { copy(); });
  add(tr("&Paste") + ShortcutText(QKeySequence::Paste), "edit-paste", clip && clip->hasText(),
      [this] { paste(); });
  add(tr("Delete"), "edit-delete", selected, [this] {
    Delete();
    Reflow(nullptr);
  });
  menu->addSeparator();
  add(tr("Select All") + ShortcutText(QKeySequence::SelectAll), "edit-select-all",
      length() > 0 && selectionEnd() - selectionStart() < length(), [this] { selectAll(); });
  return menu;
}

void TNativeEdit::contextMenuEvent(QContextMenuEvent* Event)
{
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(Event->globalPos());
}

// Text dragged in from elsewhere goes in where it is let go.
void TNativeEdit::dragEnterEvent(QDragEnterEvent* Event)
{
  if (Event->mimeData()->hasText())
    Event->acceptProposedAction();
}

void TNativeEdit::dragMoveEvent(QDragMoveEvent* Event)
{
  if (Event->mimeData()->hasText())
    Event->acceptProposedAction();
}

void TNativeEdit::dropEvent(QDropEvent* Event)
{
  const QString dropped = Event->mimeData()->text();
  if (dropped.isNull())
    return;
  Event->acceptProposedAction();
  MoveCursor(PositionAt(static_cast<int>(Event->position().x())), false);
  insert(dropped);
}

// Focus from anywhere but a click selects the whole text, so that typing replaces
// it; focus that only comes back with the window, after a box, leaves it as it was.
void TNativeEdit::focusInEvent(QFocusEvent* Event)
{
  const bool returning = leftWithWindow && WithTheWindow(Event->reason());
  leftWithWindow = false;
  if (!returning && Event->reason() != Qt::MouseFocusReason)
    selectAll();
  RestartBlink();
  update();
  QWidget::focusInEvent(Event);
}

void TNativeEdit::focusOutEvent(QFocusEvent* Event)
{
  leftWithWindow = WithTheWindow(Event->reason());
  if (!leftWithWindow)
    deselect();
  blink.stop();
  caretShown = false;
  update();
  QWidget::focusOutEvent(Event);
}

// The caret stays on while keys come, and blinks once they stop.
void TNativeEdit::RestartBlink()
{
  caretShown = true;
  if (const int flash = QGuiApplication::styleHints()->cursorFlashTime(); flash > 0)
    blink.start(flash / 2, this);
  update(cursorRect());
}

void TNativeEdit::timerEvent(QTimerEvent* Event)
{
  if (Event->timerId() == tripleClickTimer.timerId()) {
    tripleClickTimer.stop();
  } else if (Event->timerId() == blink.timerId()) {
    caretShown = !caretShown;
    update(cursorRect());
  } else {
    QWidget::timerEvent(Event);
  }
}

void TNativeEdit::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  laidOut.reset();
  Reflow(nullptr);
}

void TNativeEdit::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
    laidOut.reset();
    Reflow(nullptr);
  }
}

void TNativeEdit::paintEvent(QPaintEvent*)
{
  ScrollToCursor();
  QPainter painter(this);
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.rect = rect();
  panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

  const QRect area = ContentRect();
  painter.setClipRect(area);
  QTextLayout& layout = Layout();
  QList<QTextLayout::FormatRange> selections;
  const int from = std::max(selectionStart(), windowFrom) - windowFrom;
  const int to = std::min(selectionEnd(), windowTo) - windowFrom;
  if (hasFocus() && to > from) {
    QTextLayout::FormatRange range;
    range.start = from;
    range.length = to - from;
    range.format.setBackground(palette().brush(QPalette::Highlight));
    range.format.setForeground(palette().brush(QPalette::HighlightedText));
    selections.append(range);
  }
  painter.setPen(palette().color(QPalette::Text));
  const QPointF origin(area.x() - hscroll, TextTop());
  layout.draw(&painter, origin, selections, area);
  if (hasFocus() && caretShown)
    layout.drawCursor(&painter, origin, cursor - windowFrom,
                      style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}
