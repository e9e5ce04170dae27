#include "platform/qt/edit.h"

#include "platform/qt/heldloop.h"
#include "platform/qt/offeredtext.h"
#include "platform/qt/selectionread.h"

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
#include <QTextLayout>

#include "platform/qt/editkeys.h"

#include <algorithm>
#include <cstdlib>

namespace {

// How far around a position boundaries are looked for first.
constexpr int BoundaryReach = 256;

bool WithTheWindow(Qt::FocusReason Reason)
{
  return Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason;
}

QString ShortcutText(QKeySequence::StandardKey Key)
{
  if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
    return QString();
  return QLatin1Char('\t') + QKeySequence(Key).toString(QKeySequence::NativeText);
}

} // namespace

TQtEdit::TQtEdit(QWidget* Parent) : QWidget(Parent)
{
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setBackgroundRole(QPalette::Base);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAcceptDrops(true);
  model.Changing = [this](int From, int To) { TOfferedText::Prepare(offered[0], offered[1], From, To); };
  model.Changed = [this](int From, const QString& Removed, const QString& Inserted) {
    for (TOfferedText* o : offered)
      if (o)
        o->Follow(From, Removed, Inserted);
    TextChanged(From, Removed, Inserted);
  };
}

TQtEdit::~TQtEdit()
{
  // The clipboard outlives the field: at exit a clipboard manager may still take it.
  TOfferedText::KeepOrDrop(offered[0], offered[1]);
}

QString TQtEdit::text() const
{
  return Slice(0, length());
}

QString TQtEdit::Slice(int From, int To) const
{
  return model.Slice(From, To);
}

void TQtEdit::setText(const QString& Text)
{
  DropPreedit();
  // The whole old text only for a reader that listens: it costs its length.
  const bool tell = QAccessible::isActive();
  if (!tell)
    TOfferedText::Keep(offered[0], offered[1]);
  // A line edit keeps its scrolling for the new text: known here where the line is
  // laid out from its visual left end.
  const std::optional<int> kept = FromTheLeftEnd() ? std::optional<int>(hscroll) : std::nullopt;
  model.SetText(Text, tell);
  pinned.reset();
  keptScroll = kept.value_or(0);
  Reflow();
  keptScroll.reset();
}

void TQtEdit::setCursorPosition(int Position)
{
  MoveCursor(std::max(0, Position), false);
  Reflow();
}

QString TQtEdit::selectedText() const
{
  return Slice(selectionStart(), selectionEnd());
}

void TQtEdit::setSelection(int Start, int Length)
{
  Start = std::clamp(Start, 0, length());
  DropPreedit();
  model.Place(Start, std::clamp(Start + Length, 0, length()));
  Reflow();
}

void TQtEdit::selectAll()
{
  MoveCursor(0, false);
  MoveCursor(length(), true);
  Reflow();
}

void TQtEdit::deselect()
{
  model.Place(model.Cursor(), model.Cursor());
  Reflow();
}

void TQtEdit::insert(const QString& Text)
{
  DropPreedit();
  model.Insert(Text);
  Reflow();
}

void TQtEdit::cut()
{
  if (!hasSelectedText())
    return;
  copy();
  model.Delete();
  Reflow();
}

void TQtEdit::copy() const
{
  CopyTo(selectionStart(), selectionEnd(), QClipboard::Clipboard);
}

void TQtEdit::CopyTo(int From, int To, QClipboard::Mode Mode) const
{
  if (From >= To)
    return;
  auto* text = new TOfferedText(model, From, To);
  offered[Mode == QClipboard::Clipboard ? 0 : 1] = text;
  QGuiApplication::clipboard()->setMimeData(text, Mode);
}

void TQtEdit::OfferSelection() const
{
  if (QGuiApplication::clipboard()->supportsSelection())
    CopyTo(selectionStart(), selectionEnd(), QClipboard::Selection);
}

void TQtEdit::PasteFrom(QClipboard::Mode Mode)
{
  // Another program's text is read aside, and a large one made ready there to go in.
  QString pasted;
  TTextBuffer::TReady ready;
  const TTextModel::TPlace place = model.InsertPlace();
  switch (ReadSelection(Mode, pasted,
                        [&](const QString& Text) { ready = TTextModel::InsertReady(place, Text); })) {
  case TSelectionRead::Interrupted:
    return;
  case TSelectionRead::NotHere:
    // Qt's own read holds the event loop until the text is in (Wayland).
    HoldTheLoop([&] {
      pasted = QGuiApplication::clipboard()->text(Mode);
      if (!pasted.isEmpty())
        ready = TTextModel::InsertReady(place, pasted);
    });
    break;
  case TSelectionRead::Read:
    break;
  }
  if (pasted.isEmpty() && !hasSelectedText())
    return;
  // A paste is an undo step of its own.
  model.Separate();
  DropPreedit();
  model.Insert(pasted, std::move(ready));
  Reflow();
  model.Separate();
}

void TQtEdit::undo()
{
  DropPreedit();
  model.Undo();
  Reflow();
}

void TQtEdit::redo()
{
  DropPreedit();
  model.Redo();
  Reflow();
}

void TQtEdit::MoveCursor(int Position, bool Select)
{
  DropPreedit();
  model.MoveCursor(Position, Select);
  caretShown = true;
}

// Words as a line edit steps over them: its text layout's own word stops, looked
// for in the stretch around the position.
int TQtEdit::NextWord(int Position) const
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

int TQtEdit::PreviousWord(int Position) const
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

void TQtEdit::SelectWordAt(int Position)
{
  const int next = std::min(Position + 1, length());
  const int start = PreviousWord(next);
  MoveCursor(start, false);
  int end = NextWord(start);
  while (end > Position && QChar(model.At(end - 1)).isSpace())
    --end;
  MoveCursor(end, true);
}

// Inside the frame: where text shows. The line itself starts 2 pixels in, as a line
// edit's does, but a scrolled text runs on into those margins.
QRect TQtEdit::TextArea() const
{
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.rect = rect();
  panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
  return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
}

QRect TQtEdit::ContentRect() const
{
  return TextArea().adjusted(2, 1, -2, -1);
}

// How many characters from the first shown can be on screen: every character but a
// combining mark takes at least a pixel.
int TQtEdit::ShownLength() const
{
  return 2 * std::max(ContentRect().width(), 0) + 16;
}

QTextLayout& TQtEdit::Layout() const
{
  if (!laidOut) {
    auto layout = std::make_unique<QTextLayout>(Slice(windowFrom, windowTo), font());
    QTextOption option;
    option.setTextDirection(model.RightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    if (!preedit.isEmpty()) {
      const int at = model.Cursor() - windowFrom;
      layout->setPreeditArea(at, preedit);
      QList<QTextLayout::FormatRange> formats = preeditFormats;
      for (QTextLayout::FormatRange& f : formats)
        f.start += at;
      layout->setFormats(formats);
    }
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    laidOut = std::move(layout);
  }
  return *laidOut;
}

// Where a boundary of the text is in the laid-out line, which holds the preedit at
// the caret.
int TQtEdit::LineAt(int Position) const
{
  Position = std::clamp(Position, windowFrom, windowTo) - windowFrom;
  return Position + (Position > model.Cursor() - windowFrom ? static_cast<int>(preedit.size()) : 0);
}

int TQtEdit::LayoutX(int Position) const
{
  return LineX(LineAt(Position));
}

int TQtEdit::LineX(int At) const
{
  const QTextLine line = Layout().lineAt(0);
  return line.isValid() ? qRound(line.cursorToX(At)) : 0;
}

// Where the caret is in the laid-out line: inside the preedit, at the input method's.
int TQtEdit::CaretAt() const
{
  return model.Cursor() - windowFrom + (preedit.isEmpty() ? 0 : preeditCursor);
}

// Where a boundary is on screen, as the stretch laid out now shows it; one off the
// stretch is off screen, a pixel past the edge on its side.
int TQtEdit::ScreenX(int Position) const
{
  if (Position >= windowFrom && Position <= windowTo)
    return LayoutX(Position) - hscroll;
  const bool rtl = Layout().textOption().textDirection() == Qt::RightToLeft;
  return (Position < windowFrom) != rtl ? -1 : ContentRect().width();
}

// Once the text or the caret has changed: the stretch to lay out, the scrolling,
// and what screen readers and input methods are told. A long text is laid out only
// around the caret; its scrolling stays a line edit's, which keeps the line where it
// was: the pinned boundary (or else the caret) stays where it was on screen, and the
// caret is then kept in view.
void TQtEdit::Reflow()
{
  const int size = length();
  const bool wasWhole = windowFrom == 0 && windowTo == size;
  std::optional<Pin> pin = std::exchange(pinned, std::nullopt);
  if (!pin && laidOut && !wasWhole)
    pin = Pin{model.Cursor(), ScreenX(model.Cursor())};
  int from = 0, to = size;
  if (size > WholeLayoutLength) {
    const int reach = 2 * ShownLength();
    const bool inside = laidOut && windowTo <= size &&
                        model.Cursor() >= (windowFrom > 0 ? windowFrom + reach / 2 : 0) &&
                        model.Cursor() <= (windowTo < size ? windowTo - reach / 2 : size);
    from = inside ? windowFrom : std::max(0, model.Cursor() - reach);
    to = inside ? windowTo : std::min(size, model.Cursor() + reach);
  }
  const bool whole = from == 0 && to == size;
  if (from != windowFrom || to != windowTo) {
    windowFrom = from;
    windowTo = to;
    laidOut.reset();
  }
  // Laid out whole, the text scrolls as a line edit's, when it is painted; a stretch
  // scrolls here.
  if (pin && (!whole || pin->stretch))
    hscroll = LayoutX(pin->at) - pin->x;
  else if (keptScroll && (whole || FromTheLeftEnd()))
    hscroll = *keptScroll;
  else if (!whole && !pin)
    // Far into a long text, the caret is far past the scrolling kept: at the right.
    hscroll = LayoutX(model.Cursor()) - ContentRect().width() + 1;
  if (!whole)
    ScrollToCursor();
  NotifyCaret();
  update();
  updateMicroFocus();
}

// Whether the stretch laid out holds the line's left end, where its x is the whole
// line's.
bool TQtEdit::FromTheLeftEnd() const
{
  return model.RightToLeft() ? windowTo == length() : windowFrom == 0;
}

// The scrolling of a plain line edit: a text that fits is aligned (to the right when
// it runs right to left); one that does not keeps the caret in view.
void TQtEdit::ScrollToCursor()
{
  const QTextLine line = Layout().lineAt(0);
  if (!line.isValid())
    return;
  const int width = ContentRect().width();
  const int widthUsed = qRound(line.naturalTextWidth()) + 1;
  const int cix = LineX(CaretAt());
  if (windowFrom == 0 && windowTo == length() && widthUsed <= width)
    hscroll = model.RightToLeft() ? widthUsed - width + 1 : 0;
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
void TQtEdit::TextChanged(int From, const QString& Removed, const QString& Inserted)
{
  // The text before an edit stays where it was on screen, as in a line edit: in a
  // text running right to left, the text after it.
  if (laidOut && !pinned) {
    const bool rtl = laidOut->textOption().textDirection() == Qt::RightToLeft;
    const int old = From + (rtl ? static_cast<int>(Removed.size()) : 0);
    const bool stretch = windowFrom > 0 || windowTo < length() - static_cast<int>(Inserted.size()) +
                                                          static_cast<int>(Removed.size());
    pinned = Pin{From + (rtl ? static_cast<int>(Inserted.size()) : 0), ScreenX(old), stretch};
  }
  laidOut.reset();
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

// As a line edit tells them: a new selection (-1 to -1 for none), then a caret that
// moved, where nothing is selected.
void TQtEdit::NotifyCaret()
{
  const int start = hasSelectedText() ? selectionStart() : -1;
  const int end = hasSelectedText() ? selectionEnd() : -1;
  if (start != toldSelectionStart || end != toldSelectionEnd) {
    toldSelectionStart = start;
    toldSelectionEnd = end;
    QAccessibleTextSelectionEvent event(this, start, end);
    event.setCursorPosition(model.Cursor());
    QAccessible::updateAccessibility(&event);
  }
  if (model.Cursor() != toldCursor) {
    toldCursor = model.Cursor();
    if (!hasSelectedText()) {
      QAccessibleTextCursorEvent event(this, model.Cursor());
      QAccessible::updateAccessibility(&event);
    }
  }
}

int TQtEdit::TextTop() const
{
  const QRect r = ContentRect();
  return r.y() + (r.height() - fontMetrics().height() + 1) / 2;
}

int TQtEdit::PositionAt(int X) const
{
  const QTextLine line = Layout().lineAt(0);
  if (!line.isValid())
    return windowFrom;
  // In the preedit, the caret's place; past it, the text's.
  const int at = line.xToCursor(X - ContentRect().x() + hscroll, QTextLine::CursorBetweenCharacters);
  const int caret = model.Cursor() - windowFrom;
  return windowFrom + (at <= caret ? at : std::max(caret, at - static_cast<int>(preedit.size())));
}

// The rectangle a line edit gives input methods and repaints for its caret: from 5
// pixels left of the caret to 4 right of it, a pixel taller than the line.
QRect TQtEdit::cursorRect() const
{
  const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this);
  return QRect(ContentRect().x() + LineX(CaretAt()) - hscroll - 5, TextTop(), width + 9,
               fontMetrics().height() + 1);
}

QRect TQtEdit::CharacterRect(int Position) const
{
  const int from = LayoutX(Position);
  const int to = LayoutX(model.NextCharacter(Position));
  const int x = ContentRect().x() - hscroll;
  return QRect(x + std::min(from, to), TextTop(), std::max(std::abs(to - from), 1), fontMetrics().height());
}

QSize TQtEdit::sizeHint() const
{
  const QFontMetrics fm = fontMetrics();
  QStyleOptionFrame panel;
  panel.initFrom(this);
  panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
  const QSize text(fm.horizontalAdvance(QLatin1Char('x')) * 17 + 4, std::max(fm.height(), 14) + 2);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &panel, text, this);
}

QSize TQtEdit::minimumSizeHint() const
{
  return {sizeHint().height(), sizeHint().height()};
}

QVariant TQtEdit::inputMethodQuery(Qt::InputMethodQuery Query) const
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
    return model.Cursor() - from;
  case Qt::ImAnchorPosition:
    return model.Anchor() - from;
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

bool TQtEdit::event(QEvent* Event)
{
  // The field's own keys are not taken as shortcuts elsewhere in the window.
  if (Event->type() == QEvent::ShortcutOverride && IsEditShortcut(*static_cast<QKeyEvent*>(Event))) {
    Event->accept();
    return true;
  }
  return QWidget::event(Event);
}

bool TQtEdit::ProcessKey(QKeyEvent* Event)
{
  const int forward = model.RightToLeft() ? -1 : 1;
  const auto step = [this](int Steps, bool Select) {
    int c = model.Cursor();
    for (; Steps > 0; --Steps)
      c = model.NextCharacter(c);
    for (; Steps < 0; ++Steps)
      c = model.PreviousCharacter(c);
    MoveCursor(c, Select);
  };
  // Everything from the caret to the end, or the whole line, goes to the clipboard
  // and out of the text.
  const auto cutRange = [this](int From, int To) {
    MoveCursor(From, false);
    MoveCursor(To, true);
    copy();
    model.Delete();
  };
  // A selection grows by the word first, as a line edit's does.
  const bool rtl = model.RightToLeft();
  switch (EditActionFor(*Event)) {
  case TEditAction::None:
    return false;
  case TEditAction::Undo:
    undo();
    return true;
  case TEditAction::Redo:
    redo();
    return true;
  case TEditAction::SelectAll:
    selectAll();
    return true;
  case TEditAction::Copy:
    copy();
    break;
  case TEditAction::Paste:
    PasteFrom(QClipboard::Clipboard);
    break;
  case TEditAction::PastePrimary:
    PasteFrom(QClipboard::Selection);
    break;
  case TEditAction::Type:
    insert(Event->text());
    return true;
  case TEditAction::Cut:
    if (hasSelectedText()) {
      copy();
      model.Delete();
    }
    break;
  case TEditAction::DeleteEndOfLine:
    cutRange(model.Cursor(), length());
    break;
  case TEditAction::DeleteCompleteLine:
    cutRange(0, length());
    break;
  case TEditAction::MoveToStart:
    MoveCursor(0, false);
    break;
  case TEditAction::MoveToEnd:
    MoveCursor(length(), false);
    break;
  case TEditAction::SelectToStart:
    MoveCursor(0, true);
    break;
  case TEditAction::SelectToEnd:
    MoveCursor(length(), true);
    break;
  case TEditAction::MoveToNextChar:
    if (hasSelectedText() && !WindowsKeyScheme())
      MoveCursor(selectionEnd(), false);
    else
      step(forward, false);
    break;
  case TEditAction::MoveToPreviousChar:
    if (hasSelectedText() && !WindowsKeyScheme())
      MoveCursor(selectionStart(), false);
    else
      step(-forward, false);
    break;
  case TEditAction::SelectNextChar:
    step(forward, true);
    break;
  case TEditAction::SelectPreviousChar:
    step(-forward, true);
    break;
  case TEditAction::MoveToNextWord:
    rtl ? WordBackward(false) : WordForward(false);
    break;
  case TEditAction::MoveToPreviousWord:
    rtl ? WordForward(false) : WordBackward(false);
    break;
  case TEditAction::SelectNextWord:
    rtl ? WordBackward(true) : WordForward(true);
    break;
  case TEditAction::SelectPreviousWord:
    rtl ? WordForward(true) : WordBackward(true);
    break;
  case TEditAction::Delete:
    model.Delete();
    break;
  case TEditAction::DeleteEndOfWord:
    // Where nothing is selected then, the character after the caret goes, as there.
    WordForward(true);
    model.Delete();
    break;
  case TEditAction::DeleteStartOfWord:
    WordBackward(true);
    if (hasSelectedText())
      model.Delete();
    break;
  case TEditAction::BackspaceWord:
    WordBackward(true);
    model.Delete();
    break;
  case TEditAction::Backspace:
    model.Backspace();
    break;
  }
  Reflow();
  return true;
}

void TQtEdit::keyPressEvent(QKeyEvent* Event)
{
  RestartBlink();
  if (!ProcessKey(Event)) {
    // Enter, Escape and the rest belong to the window.
    Event->ignore();
    return;
  }
  OfferSelection();
}

// As a line edit takes it: any input first takes the selection away; the commit
// goes in over the replaced stretch; a Selection attribute places the selection; the
// preedit is shown at the caret, with its formats and its own caret.
void TQtEdit::inputMethodEvent(QInputMethodEvent* Event)
{
  const QString commit = Event->commitString();
  const bool input = !commit.isEmpty() || Event->preeditString() != preedit || Event->replacementLength() > 0;
  const int oldCursor = model.Cursor(), oldPreedit = static_cast<int>(preedit.size());
  preedit.clear();
  preeditFormats.clear();
  if (input)
    model.RemoveSelectedText();
  // With nothing committed or replaced, the caret and the selection stay.
  if (!commit.isEmpty() || Event->replacementLength() > 0) {
    const int start = Event->replacementStart(), replaced = Event->replacementLength();
    const int after =
        model.Cursor() + (start <= 0 ? static_cast<int>(commit.size()) - std::min(-start, replaced) : 0);
    const int from = std::max(0, model.Cursor() + start);
    // Selected as a line edit selects it: the caret at its start.
    model.Place(from + replaced, from);
    model.RemoveSelectedText();
    if (!commit.isEmpty())
      model.Insert(commit);
    else
      model.Place(after, after);
  }
  for (const QInputMethodEvent::Attribute& a : Event->attributes())
    if (a.type == QInputMethodEvent::Selection)
      model.Place(a.start, a.start + a.length);
  preedit = Event->preeditString();
  preeditCursor = static_cast<int>(preedit.size());
  preeditCaretHidden = false;
  for (const QInputMethodEvent::Attribute& a : Event->attributes()) {
    if (a.type == QInputMethodEvent::Cursor) {
      preeditCursor = a.start;
      preeditCaretHidden = a.length == 0;
    } else if (a.type == QInputMethodEvent::TextFormat) {
      const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
      if (format.isValid())
        preeditFormats.append({a.start, a.length, format});
    }
  }
  // A stretch of a long text keeps its place on screen where the text did not change
  // (a line edit keeps its scrolling): the caret from where the line shows it now.
  if (laidOut && !pinned && (windowFrom > 0 || windowTo < length())) {
    const int at = model.Cursor();
    const bool rtl = laidOut->textOption().textDirection() == Qt::RightToLeft;
    const int x = at < windowFrom || at > windowTo
                      ? ((at < windowFrom) != rtl ? -1 : ContentRect().width())
                      : LineX(at - windowFrom + (at > oldCursor ? oldPreedit : 0)) - hscroll;
    pinned = Pin{at, x};
  }
  laidOut.reset();
  Reflow();
  Event->accept();
}

void TQtEdit::DropPreedit()
{
  if (preedit.isEmpty())
    return;
  // As a line edit: the input method may commit what it composes; what it leaves goes.
  QGuiApplication::inputMethod()->commit();
  if (preedit.isEmpty())
    return;
  preedit.clear();
  preeditFormats.clear();
  preeditCursor = 0;
  preeditCaretHidden = false;
  laidOut.reset();
  update();
}

void TQtEdit::mousePressEvent(QMouseEvent* Event)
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
  Reflow();
}

void TQtEdit::mouseMoveEvent(QMouseEvent* Event)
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
  Reflow();
}

void TQtEdit::mouseReleaseEvent(QMouseEvent* Event)
{
  if (!QGuiApplication::clipboard()->supportsSelection())
    return;
  if (Event->button() == Qt::LeftButton) {
    OfferSelection();
  } else if (Event->button() == Qt::MiddleButton) {
    deselect();
    PasteFrom(QClipboard::Selection);
  }
}

void TQtEdit::mouseDoubleClickEvent(QMouseEvent* Event)
{
  if (Event->button() != Qt::LeftButton)
    return;
  SelectWordAt(PositionAt(static_cast<int>(Event->position().x())));
  Reflow();
  tripleClickTimer.start(QApplication::doubleClickInterval(), this);
  tripleClick = Event->position().toPoint();
}

QMenu* TQtEdit::createStandardContextMenu()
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
    model.Delete();
    Reflow();
  });
  menu->addSeparator();
  add(tr("Select All") + ShortcutText(QKeySequence::SelectAll), "edit-select-all",
      length() > 0 && selectionEnd() - selectionStart() < length(), [this] { selectAll(); });
  return menu;
}

void TQtEdit::contextMenuEvent(QContextMenuEvent* Event)
{
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(Event->globalPos());
}

// Text dragged in from elsewhere goes in where it is let go.
void TQtEdit::dragEnterEvent(QDragEnterEvent* Event)
{
  if (Event->mimeData()->hasText())
    Event->acceptProposedAction();
}

void TQtEdit::dragMoveEvent(QDragMoveEvent* Event)
{
  if (Event->mimeData()->hasText())
    Event->acceptProposedAction();
}

void TQtEdit::dropEvent(QDropEvent* Event)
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
void TQtEdit::focusInEvent(QFocusEvent* Event)
{
  const bool returning = leftWithWindow && WithTheWindow(Event->reason());
  leftWithWindow = false;
  if (!returning && Event->reason() != Qt::MouseFocusReason)
    selectAll();
  RestartBlink();
  update();
  QWidget::focusInEvent(Event);
}

void TQtEdit::focusOutEvent(QFocusEvent* Event)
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
void TQtEdit::RestartBlink()
{
  caretShown = true;
  if (const int flash = QGuiApplication::styleHints()->cursorFlashTime(); flash > 0)
    blink.start(flash / 2, this);
  update(cursorRect());
}

void TQtEdit::timerEvent(QTimerEvent* Event)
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

void TQtEdit::resizeEvent(QResizeEvent* Event)
{
  QWidget::resizeEvent(Event);
  laidOut.reset();
  Reflow();
}

void TQtEdit::changeEvent(QEvent* Event)
{
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
    laidOut.reset();
    Reflow();
  }
}

void TQtEdit::paintEvent(QPaintEvent*)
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
  const QRect shown = TextArea();
  painter.setClipRect(shown);
  QTextLayout& layout = Layout();
  QList<QTextLayout::FormatRange> selections;
  const int from = LineAt(selectionStart());
  const int to = LineAt(selectionEnd());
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
  layout.draw(&painter, origin, selections, shown);
  if (hasFocus() && caretShown && !(preeditCaretHidden && !preedit.isEmpty()))
    layout.drawCursor(&painter, origin, CaretAt(),
                      style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
}
