/*
 * Implements a single-line text field on a bare QWidget, with its own caret, selection, undo,
 * scrolling and painting. Keys, mouse, clipboard and input methods end in MoveCursor, which moves
 * the caret, or in Replace, which changes the text and records an undo step; undo and redo go
 * through Replay and Apply. These paths finish in Changed, which scrolls the caret into view and
 * asks for a repaint. The selection is the span between anchor and cursor, in either order, and
 * first is the index of the leftmost character shown. Only a stretch of text from first on is laid
 * out, so the cost of painting does not grow with the text.
 */
#include "edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// How far around a position boundaries are looked for: a grapheme or word longer
// than this is stepped through in pieces.
constexpr int BoundaryReach = 256;

// Undo keeps its steps while they hold no more text than this many times the
// field's own (the newest step is always kept).
constexpr qsizetype UndoShare = 2;
// In characters: with UndoShare, even a short field may keep 2 x 1,048,576 = 2,097,152 characters
// of undo text.
constexpr qsizetype UndoFloor = 1 << 20;

bool WithTheWindow(Qt::FocusReason Reason)
{
  // Focus also moves for these reasons when the window is switched or a menu pops up; the user has
  // not left the field then.
  return Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason;
}

bool Typable(const QString& Text)
{
  // all_of is true for an empty range, so a key without text, such as Shift alone, has to be
  // refused first.
  if (Text.isEmpty())
    return false;
  // Control characters such as those of Enter and Escape fail isPrint. Surrogates fail it too,
  // though a pair makes up one ordinary character, so they are let through by name.
  return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

} // namespace

TEdit::TEdit(QWidget* Parent) : QWidget(Parent)
{
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends the widget no input method events.
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TEdit::setText(const QString& Text)
{
  content = Text;
  // The steps hold positions in the old text and would not fit the new one, so both histories go,
  // and undoKept with them.
  undoSteps.clear();
  redoSteps.clear();
  undoKept = 0;
  typing = false;
  cursor = anchor = static_cast<int>(content.size());
  Changed();
}

void TEdit::setCursorPosition(int Position)
{
  MoveCursor(Position, false);
}

QString TEdit::selectedText() const
{
  // The caret may stand at either end of the selection, so its start is the smaller of the two.
  const int from = std::min(cursor, anchor);
  return content.mid(from, std::max(cursor, anchor) - from);
}

void TEdit::selectAll()
{
  anchor = 0;
  // The caret goes to the end, so a text wider than the field scrolls to show its last part.
  cursor = static_cast<int>(content.size());
  typing = false;
  Changed();
}

void TEdit::deselect()
{
  anchor = cursor;
  update();
}

void TEdit::insert(const QString& Text)
{
  Replace(std::min(cursor, anchor), std::max(cursor, anchor), Text, Kind::Other);
}

void TEdit::cut()
{
  if (!hasSelectedText())
    return;
  // The copy must come first, since inserting the empty string removes the selection.
  copy();
  insert(QString());
}

void TEdit::copy() const
{
  if (hasSelectedText())
    QGuiApplication::clipboard()->setText(selectedText());
}

void TEdit::paste()
{
  const QString pasted = QGuiApplication::clipboard()->text();
  if (!pasted.isEmpty() || hasSelectedText())
    insert(pasted);
}

void TEdit::undo()
{
  Replay(undoSteps, redoSteps, false);
}

void TEdit::redo()
{
  Replay(redoSteps, undoSteps, true);
}

// Takes the newest step of From back (or again), and keeps it on To for the way back.
void TEdit::Replay(std::vector<Step>& From, std::vector<Step>& To, bool Forward)
{
  if (From.empty())
    return;
  // Makes room before the text changes, so the push_back below cannot fail on memory and lose a
  // step that has already been applied.
  To.reserve(To.size() + 1);
  Apply(From.back(), Forward);
  const qsizetype size = From.back().removed.size() + From.back().inserted.size();
  // undoKept counts the text in undoSteps alone: a step leaving for the redo list is subtracted,
  // and one coming back is added.
  undoKept += Forward ? size : -size;
  To.push_back(std::move(From.back()));
  From.pop_back();
}

// The one place the text changes. The new text and its undo step are made before
// anything is touched, so a failed allocation leaves the field as it was.
void TEdit::Replace(int From, int To, const QString& With, Kind How)
{
  // An edit that changes nothing must not add an empty step or clear the redo list.
  if (From == To && With.isEmpty())
    return;
  QString next = content;
  next.replace(From, To - From, With);
  // Typed characters join the last step if they follow directly on it: with "a" typed at 3, the
  // step ends at 3 + 1 = 4, so "b" typed at 4 makes it "ab" and one undo removes both. Moving the
  // caret clears typing and so ends the run.
  const bool merge = How == Kind::Typing && typing && From == To && !undoSteps.empty() &&
                     undoSteps.back().position + undoSteps.back().inserted.size() == From;
  if (merge) {
    undoSteps.back().inserted += With;
  } else {
    // The caret and anchor are stored as they were before the edit, so that undo can bring back
    // the selection too.
    undoSteps.push_back({From, content.mid(From, To - From), With, cursor, anchor});
    undoKept += undoSteps.back().removed.size();
  }
  undoKept += With.size();
  content.swap(next);
  // The undone steps were made for a text that no longer exists after this edit.
  redoSteps.clear();
  typing = How == Kind::Typing;
  cursor = anchor = From + static_cast<int>(With.size());

  const qsizetype allowed = UndoShare * std::max(content.size(), UndoFloor);
  auto oldest = undoSteps.begin();
  // Drops steps from the oldest on until the rest fits. The test for more than one remaining step
  // spares the newest, however large it is.
  while (undoKept > allowed && undoSteps.end() - oldest > 1) {
    undoKept -= oldest->removed.size() + oldest->inserted.size();
    ++oldest;
  }
  undoSteps.erase(undoSteps.begin(), oldest);
  Changed();
}

void TEdit::Apply(const Step& S, bool Forward)
{
  // Both directions are one replacement with the roles swapped. Undoing "ab" typed over "xyz" at 4
  // takes out 2 characters there and puts back 3.
  const QString& out = Forward ? S.removed : S.inserted;
  const QString& in = Forward ? S.inserted : S.removed;
  QString next = content;
  next.replace(S.position, out.size(), in);
  // The changed copy is complete by now, and swapping cannot fail.
  content.swap(next);
  typing = false;
  if (Forward) {
    cursor = anchor = S.position + static_cast<int>(in.size());
  } else {
    cursor = S.cursorBefore;
    anchor = S.anchorBefore;
  }
  Changed();
}

void TEdit::MoveCursor(int Position, bool Select)
{
  // Callers may pass a position outside the text; it is brought to the nearest end.
  cursor = std::clamp(Position, 0, static_cast<int>(content.size()));
  if (!Select)
    anchor = cursor;
  // Ends the run of typing, so that text typed at the new place gets an undo step of its own.
  typing = false;
  caretShown = true;
  Changed();
}

// Backspace and Delete: the selection if there is one, else up to Position.
void TEdit::DeleteTo(int Position)
{
  // Position may lie on either side of the caret. If it equals the caret, at an end of the text,
  // Replace finds nothing to do.
  if (hasSelectedText())
    insert(QString());
  else
    Replace(std::min(cursor, Position), std::max(cursor, Position), QString(), Kind::Other);
}

void TEdit::Changed()
{
  // Scrolling comes first, because the repaint and the caret rectangle that input methods ask for
  // both depend on first.
  ScrollToCursor();
  update();
  updateMicroFocus();
}

int TEdit::Advance(int From, int To) const
{
  return fontMetrics().horizontalAdvance(content.mid(From, To - From));
}

// The first character to show so that the text up to End just fits.
int TEdit::FirstShowingUpTo(int End) const
{
  const int room = ContentRect().width();
  int start = End;
  while (start > 0) {
    // Goes back a whole grapheme at a time, so the view does not start inside one. With room for
    // 50 pixels and characters of 8, six fit (48) and a seventh does not (56), so End = 10 gives
    // 4. The length is tested before the width, which bounds how much text is measured.
    const int before = GraphemeBefore(start);
    if (End - before > ShownLength() || Advance(before, End) > room)
      break;
    start = before;
  }
  return start;
}

void TEdit::ScrollToCursor()
{
  const int room = ContentRect().width();
  const int size = static_cast<int>(content.size());
  // The text may have become shorter than the old scroll position.
  first = std::min(first, size);
  if (cursor < first)
    first = cursor;
  else if (cursor - first > ShownLength() || Advance(first, cursor) > room)
    first = FirstShowingUpTo(cursor);
  // A text whose end has come into view ends at the right edge, as it scrolled.
  if (first > 0 && size - first <= ShownLength() && Advance(first, size) < room)
    first = std::min(FirstShowingUpTo(size), cursor);
}

QRect TEdit::ContentRect() const
{
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.rect = rect();
  panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
  // Leaves a margin of 2 pixels left and right and 1 above and below inside the style's own area;
  // sizeHint adds the same amounts back.
  return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).adjusted(2, 1, -2, -1);
}

// How many characters from the first shown can be on screen: every character but a
// combining mark takes at least a pixel.
int TEdit::ShownLength() const
{
  // Twice the width leaves room for about one combining mark per character, and 16 more for a very
  // narrow field: 100 pixels give 216 characters.
  return 2 * std::max(ContentRect().width(), 0) + 16;
}

void TEdit::LayOut(QTextLayout& Layout) const
{
  // Indexes in the layout count from first, so callers add or subtract it to convert.
  Layout.setText(content.mid(first, ShownLength()));
  Layout.setFont(font());
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  Layout.setTextOption(option);
  // Otherwise Qt drops most of the layout data at endLayout and would have to work it out again
  // for the position queries and the drawing that follow.
  Layout.setCacheEnabled(true);
  Layout.beginLayout();
  QTextLine line = Layout.createLine();
  if (line.isValid())
    line.setLineWidth(INT_MAX / 256);
  Layout.endLayout();
}

int TEdit::TextTop() const
{
  const QRect r = ContentRect();
  // Centres the line; the 1 puts an odd spare pixel above the text: 3 spare pixels give 2 above
  // and 1 below.
  return r.y() + (r.height() - fontMetrics().height() + 1) / 2;
}

int TEdit::IndexAt(int X) const
{
  QTextLayout layout;
  LayOut(layout);
  const QTextLine line = layout.lineAt(0);
  if (!line.isValid())
    return first;
  // Picks the gap between characters nearest to X, so a click on the right half of a letter puts
  // the caret after it.
  return first + line.xToCursor(X - ContentRect().x(), QTextLine::CursorBetweenCharacters);
}

QRect TEdit::CaretRect() const
{
  QTextLayout layout;
  LayOut(layout);
  const QTextLine line = layout.lineAt(0);
  const int x = line.isValid() ? static_cast<int>(line.cursorToX(cursor - first)) : 0;
  const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  // One pixel wider than the caret on each side, so that a repaint of this rectangle also covers a
  // caret drawn at a fractional position.
  return QRect(ContentRect().x() + x - 1, TextTop(), width + 2, fontMetrics().height());
}

int TEdit::GraphemeBefore(int Position) const
{
  if (Position <= 0)
    return 0;
  int from = std::max(0, Position - BoundaryReach);
  // The window may begin in the middle of a surrogate pair; one step back takes in the whole pair.
  if (from > 0 && content.at(from).isLowSurrogate())
    --from;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, content.constData() + from, Position - from);
  finder.toEnd();
  // The finder answers -1 when it has no earlier boundary; the result is then the start of the
  // window.
  return from + static_cast<int>(std::max<qsizetype>(finder.toPreviousBoundary(), 0));
}

int TEdit::GraphemeAfter(int Position) const
{
  const int size = static_cast<int>(content.size());
  if (Position >= size)
    return size;
  const int to = std::min(size, Position + BoundaryReach);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, content.constData() + Position, to - Position);
  const qsizetype at = finder.toNextBoundary();
  // Goes at least one character forward, so that a caller before the end of the text always makes
  // progress.
  return at <= 0 ? Position + 1 : Position + static_cast<int>(at);
}

int TEdit::WordBefore(int Position) const
{
  const int from = std::max(0, Position - BoundaryReach);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, content.constData() + from, Position - from);
  finder.toEnd();
  // Stops only where a word starts. In "ab cd", 5 gives 3; from 3, the boundary at 2 merely ends
  // "ab" and is passed over, and the result is 0.
  for (qsizetype at = finder.toPreviousBoundary(); at > 0; at = finder.toPreviousBoundary())
    if (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
      return from + static_cast<int>(at);
  return from;
}

int TEdit::WordAfter(int Position) const
{
  const int to = std::min(static_cast<int>(content.size()), Position + BoundaryReach);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, content.constData() + Position, to - Position);
  // Stops only where a word ends: in "ab cd", 0 gives 2, and 2 passes the start of "cd" at 3 and
  // gives 5.
  for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
    if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem)
      return Position + static_cast<int>(at);
  return to;
}

// What a selection made with the mouse or Select All offers to a middle click, on
// the platforms that have such a selection.
void TEdit::OfferSelection() const
{
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (hasSelectedText() && clipboard->supportsSelection())
    clipboard->setText(selectedText(), QClipboard::Selection);
}

QSize TEdit::sizeHint() const
{
  const QFontMetrics fm = fontMetrics();
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
  // Asks for 17 letters "x" in width, plus the margins ContentRect takes off, and at least 14
  // pixels of text height.
  const QSize text(fm.horizontalAdvance(QLatin1Char('x')) * 17 + 4, std::max(fm.height(), 14) + 2);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, text, this);
}

QSize TEdit::minimumSizeHint() const
{
  return {sizeHint().height(), sizeHint().height()};
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery Query) const
{
  // Input methods see the text around the caret, never all of it.
  const int from = std::max(0, std::min(cursor, anchor) - BoundaryReach);
  // Positions are reported relative to from, where the surrounding text starts. With the caret at
  // 1000 in a long text and no selection, the text sent is 744 to 1256 and the caret position in
  // it is 256.
  const int to = std::min(static_cast<int>(content.size()), std::max(cursor, anchor) + BoundaryReach);
  switch (Query) {
  case Qt::ImEnabled:
    return isEnabled();
  case Qt::ImCursorRectangle:
    return CaretRect();
  case Qt::ImFont:
    return font();
  case Qt::ImCursorPosition:
    return cursor - from;
  case Qt::ImAnchorPosition:
    return anchor - from;
  case Qt::ImSurroundingText:
    return content.mid(from, to - from);
  case Qt::ImCurrentSelection:
    return content.mid(std::min(cursor, anchor), std::min(std::abs(cursor - anchor), 2 * BoundaryReach));
  case Qt::ImHints:
    return static_cast<int>(Qt::ImhNoPredictiveText);
  default:
    return QWidget::inputMethodQuery(Query);
  }
}

bool TEdit::event(QEvent* Event)
{
  // The field's own keys are not taken as shortcuts elsewhere in the window.
  if (Event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
        key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) ||
        key->matches(QKeySequence::Redo) || key->matches(QKeySequence::SelectAll) ||
        key->matches(QKeySequence::Delete) ||
        (Typable(key->text()) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))) {
      Event->accept();
      // Accepting the override makes Qt deliver the key to this field as an ordinary key press
      // instead of triggering a shortcut.
      return true;
    }
  }
  return QWidget::event(Event);
}

int TEdit::Start(int) const
{
  // The unused parameter gives Start and End the signature of the other movers, so that all fit
  // the table in MoveByKey.
  return 0;
}

int TEdit::End(int) const
{
  return static_cast<int>(content.size());
}

// The keys that move the caret, with Shift or without.
bool TEdit::MoveByKey(QKeyEvent* Event)
{
  using K = QKeySequence;
  struct Move {
    K::StandardKey key;
    bool select;
    int (TEdit::*to)(int) const;
  };
  // In a single-line field the start of line, block and document are the same place, and so are
  // their ends. All are listed because platforms bind different keys to them.
  static const Move moves[] = {
      {K::MoveToNextChar, false, &TEdit::GraphemeAfter},
      {K::MoveToPreviousChar, false, &TEdit::GraphemeBefore},
      {K::SelectNextChar, true, &TEdit::GraphemeAfter},
      {K::SelectPreviousChar, true, &TEdit::GraphemeBefore},
      {K::MoveToNextWord, false, &TEdit::WordAfter},
      {K::MoveToPreviousWord, false, &TEdit::WordBefore},
      {K::SelectNextWord, true, &TEdit::WordAfter},
      {K::SelectPreviousWord, true, &TEdit::WordBefore},
      {K::MoveToStartOfLine, false, &TEdit::Start},
      {K::MoveToEndOfLine, false, &TEdit::End},
      {K::MoveToStartOfBlock, false, &TEdit::Start},
      {K::MoveToEndOfBlock, false, &TEdit::End},
      {K::MoveToStartOfDocument, false, &TEdit::Start},
      {K::MoveToEndOfDocument, false, &TEdit::End},
      {K::SelectStartOfLine, true, &TEdit::Start},
      {K::SelectEndOfLine, true, &TEdit::End},
      {K::SelectStartOfBlock, true, &TEdit::Start},
      {K::SelectEndOfBlock, true, &TEdit::End},
      {K::SelectStartOfDocument, true, &TEdit::Start},
      {K::SelectEndOfDocument, true, &TEdit::End},
  };
  for (const Move& m : moves) {
    if (!Event->matches(m.key))
      continue;
    // Without Shift, a selection collapses to its side in the direction moved.
    if (!m.select && hasSelectedText() && m.to == &TEdit::GraphemeAfter)
      MoveCursor(std::max(cursor, anchor), false);
    else if (!m.select && hasSelectedText() && m.to == &TEdit::GraphemeBefore)
      MoveCursor(std::min(cursor, anchor), false);
    else
      MoveCursor((this->*m.to)(cursor), m.select);
    // The key counts as handled even if the caret was already at the end and did not move.
    return true;
  }
  return false;
}

// The keys that edit, select all or use the clipboard.
bool TEdit::ActByKey(QKeyEvent* Event)
{
  using K = QKeySequence;
  struct Action {
    K::StandardKey key;
    void (*run)(TEdit&);
  };
  static const Action actions[] = {
      {K::SelectAll,
       [](TEdit& e) {
         e.selectAll();
         // Offered here rather than in selectAll, which focusInEvent calls too: tabbing into a
         // field leaves the middle-click text alone.
         e.OfferSelection();
       }},
      {K::Copy, [](TEdit& e) { e.copy(); }},
      {K::Cut, [](TEdit& e) { e.cut(); }},
      {K::Paste, [](TEdit& e) { e.paste(); }},
      {K::Undo, [](TEdit& e) { e.undo(); }},
      {K::Redo, [](TEdit& e) { e.redo(); }},
      {K::Delete, [](TEdit& e) { e.DeleteTo(e.GraphemeAfter(e.cursor)); }},
      {K::DeleteEndOfWord, [](TEdit& e) { e.DeleteTo(e.WordAfter(e.cursor)); }},
      {K::DeleteStartOfWord, [](TEdit& e) { e.DeleteTo(e.WordBefore(e.cursor)); }},
  };
  for (const Action& a : actions)
    if (Event->matches(a.key)) {
      a.run(*this);
      return true;
    }
  return false;
}

void TEdit::keyPressEvent(QKeyEvent* Event)
{
  // Done before the key is handled, so the caret is visible whichever branch is taken.
  RestartBlink();
  if (MoveByKey(Event) || ActByKey(Event))
    return;
  // Shift and the keypad flag make no difference below: Shift+Backspace deletes as Backspace does,
  // and keypad digits are typed as text.
  const Qt::KeyboardModifiers mods = Event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (Event->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
    // Backspace takes back one code point, so a combining mark can be retyped.
    const int before =
        cursor > 1 && content.at(cursor - 1).isLowSurrogate() && content.at(cursor - 2).isHighSurrogate()
            ? cursor - 2
            : cursor - 1;
    // With the caret at 0, before is -1 and becomes 0, so nothing is deleted. After a surrogate
    // pair ending at 2 it is 0, and both halves go together.
    DeleteTo(std::max(before, 0));
    return;
  }
  if (Typable(Event->text()) && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    // Typing over a selection is recorded as a step of its own; the next character typed starts a
    // new one, which later characters join.
    Replace(std::min(cursor, anchor), std::max(cursor, anchor), Event->text(),
            hasSelectedText() ? Kind::Other : Kind::Typing);
    return;
  }
  // Enter, Escape and the rest belong to the window.
  Event->ignore();
}

void TEdit::inputMethodEvent(QInputMethodEvent* Event)
{
  if (!Event->commitString().isEmpty() || Event->replacementLength() > 0) {
    int from = std::min(cursor, anchor), to = std::max(cursor, anchor);
    if (Event->replacementLength() > 0) {
      // The replaced range is given relative to the caret: at 5, a start of -2 and a length of 2
      // mean 3 to 5. Clamping keeps a range that reaches outside the text within it.
      from = std::clamp(cursor + Event->replacementStart(), 0, static_cast<int>(content.size()));
      to = std::clamp(from + Event->replacementLength(), from, static_cast<int>(content.size()));
    }
    Replace(from, to, Event->commitString(), Kind::Other);
  }
  Event->accept();
}

void TEdit::mousePressEvent(QMouseEvent* Event)
{
  const int at = IndexAt(static_cast<int>(Event->position().x()));
  if (Event->button() == Qt::LeftButton) {
    MoveCursor(at, Event->modifiers().testFlag(Qt::ShiftModifier));
    mouseSelecting = true;
  } else if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    // Moving first drops the selection, so the text goes in at the click and replaces nothing.
    MoveCursor(at, false);
    const QString selection = QGuiApplication::clipboard()->text(QClipboard::Selection);
    if (!selection.isEmpty())
      insert(selection);
  }
}

void TEdit::mouseMoveEvent(QMouseEvent* Event)
{
  if (!mouseSelecting)
    return;
  const int x = static_cast<int>(Event->position().x());
  const QRect r = ContentRect();
  // Past an edge, each mouse move takes the selection one grapheme beyond what is shown, and
  // MoveCursor scrolls to follow.
  if (x < r.left())
    MoveCursor(GraphemeBefore(first), true);
  else if (x > r.right())
    MoveCursor(GraphemeAfter(IndexAt(r.right())), true);
  else
    MoveCursor(IndexAt(x), true);
}

void TEdit::mouseReleaseEvent(QMouseEvent* Event)
{
  if (Event->button() == Qt::LeftButton && mouseSelecting) {
    // Clearing the flag here means a release without a press in this field offers nothing.
    mouseSelecting = false;
    OfferSelection();
  }
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
  if (Event->button() != Qt::LeftButton)
    return;
  const int at = IndexAt(static_cast<int>(Event->position().x()));
  // One grapheme forward first, so a click right at a word's start finds that word and not the one
  // before. In "ab cd", 3 becomes 4, WordBefore gives 3, and WordAfter then selects to 5.
  MoveCursor(WordBefore(GraphemeAfter(at)), false);
  MoveCursor(WordAfter(cursor), true);
  OfferSelection();
}

void TEdit::contextMenuEvent(QContextMenuEvent* Event)
{
  // The open menu takes the focus with the popup reason, which focusOutEvent does not count as
  // leaving, so the selection is still there for Cut and Copy.
  QMenu menu(this);
  menu.addAction(QStringLiteral("&Undo"), this, &TEdit::undo)->setEnabled(!undoSteps.empty());
  menu.addAction(QStringLiteral("&Redo"), this, &TEdit::redo)->setEnabled(!redoSteps.empty());
  menu.addSeparator();
  menu.addAction(QStringLiteral("Cu&t"), this, &TEdit::cut)->setEnabled(hasSelectedText());
  menu.addAction(QStringLiteral("&Copy"), this, &TEdit::copy)->setEnabled(hasSelectedText());
  menu.addAction(QStringLiteral("&Paste"), this, &TEdit::paste)
      ->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  menu.addAction(QStringLiteral("Delete"), this, [this] { insert(QString()); })
      ->setEnabled(hasSelectedText());
  menu.addSeparator();
  menu.addAction(QStringLiteral("Select All"), this, &TEdit::selectAll)->setEnabled(!content.isEmpty());
  menu.exec(Event->globalPos());
}

// Focus from anywhere but a click selects the whole text, so that typing replaces
// it; focus that only comes back with the window, after a box, leaves it as it was.
void TEdit::focusInEvent(QFocusEvent* Event)
{
  // Both halves are needed: the field must have lost the focus along with the window or to a
  // popup, and must be getting it back the same way.
  const bool returning = leftWithWindow && WithTheWindow(Event->reason());
  leftWithWindow = false;
  if (!returning && Event->reason() != Qt::MouseFocusReason)
    selectAll();
  RestartBlink();
  update();
  QWidget::focusInEvent(Event);
}

void TEdit::focusOutEvent(QFocusEvent* Event)
{
  leftWithWindow = WithTheWindow(Event->reason());
  // Moving on to another field drops the selection; switching windows or opening a menu keeps it.
  if (!leftWithWindow)
    anchor = cursor;
  blink.stop();
  caretShown = false;
  // A drag cut short by the loss of focus ends here, so later mouse moves do not go on selecting.
  mouseSelecting = false;
  update();
  QWidget::focusOutEvent(Event);
}

// The caret stays on while keys come, and blinks once they stop.
void TEdit::RestartBlink()
{
  caretShown = true;
  // The flash time is a full cycle, on and off, so the timer runs at half of it: 1000 ms toggles
  // every 500. Zero or less means no blinking.
  if (const int flash = QGuiApplication::styleHints()->cursorFlashTime(); flash > 0)
    blink.start(flash / 2, this);
  update(CaretRect());
}

void TEdit::timerEvent(QTimerEvent* Event)
{
  if (Event->timerId() != blink.timerId()) {
    QWidget::timerEvent(Event);
    return;
  }
  caretShown = !caretShown;
  update(CaretRect());
}

void TEdit::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  // A new width changes how much fits, so the caret may have fallen out of view or room may have
  // opened at the end.
  ScrollToCursor();
}

void TEdit::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  // Both can change the width of the text or of the area it is shown in.
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange)
    ScrollToCursor();
}

void TEdit::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.rect = rect();
  panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);

  const QRect area = ContentRect();
  // The layout usually reaches past the right edge, and this keeps the text off the frame.
  painter.setClipRect(area);
  QTextLayout layout;
  LayOut(layout);
  const int shown = static_cast<int>(layout.text().size());
  QList<QTextLayout::FormatRange> selections;
  // The selection is cut to the part laid out: with first at 10, a selection from 5 to 14 is
  // highlighted from 0 to 4.
  const int from = std::max(std::min(cursor, anchor) - first, 0);
  const int to = std::min(std::max(cursor, anchor) - first, shown);
  // A selection kept while the window is inactive is not highlighted until the focus returns.
  if (hasFocus() && to > from) {
    QTextLayout::FormatRange range;
    range.start = from;
    range.length = to - from;
    range.format.setBackground(palette().brush(QPalette::Highlight));
    range.format.setForeground(palette().brush(QPalette::HighlightedText));
    selections.append(range);
  }
  painter.setPen(palette().color(QPalette::Text));
  const QPointF origin(area.x(), TextTop());
  layout.draw(&painter, origin, selections, area);
  // The caret is drawn last, over text and highlight, and only if its position lies within the
  // text laid out.
  if (hasFocus() && caretShown && cursor - first <= shown)
    layout.drawCursor(&painter, origin, cursor - first,
                      style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}
