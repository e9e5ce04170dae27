#pragma once

// The single-line text field. It edits as the desktop's own line edits do (its keys,
// words, undo steps, mouse and selections are theirs), keeps its text whole with no
// length limit, and lays out only the stretch around the caret, so that a field
// holding megabytes costs what a short one does. An edit that cannot get its memory
// is refused whole, with the text as it was.

#include "core/textbuffer.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>
#include <string_view>
#include <vector>

class QMenu;
class QTextLayout;

class TNativeEdit : public QWidget {
public:
  explicit TNativeEdit(QWidget* Parent = nullptr);
  ~TNativeEdit() override;

  // The whole text (a copy); Text() is a view of it, valid until the next edit.
  QString text() const;
  std::u16string_view Text() const { return buffer.View(); }
  int length() const { return static_cast<int>(buffer.Size()); }
  // The characters [From, To).
  QString Slice(int From, int To) const;
  // Replaces the text, forgets what undo knew, and puts the caret at the end.
  void setText(const QString& Text);

  int cursorPosition() const { return cursor; }
  void setCursorPosition(int Position);
  QString selectedText() const;
  bool hasSelectedText() const { return anchor != cursor; }
  int selectionStart() const { return std::min(cursor, anchor); }
  int selectionEnd() const { return std::max(cursor, anchor); }
  // Selects Length characters from Start, with the caret at the far end.
  void setSelection(int Start, int Length);
  void selectAll();
  void deselect();

  // Replaces the selection, or inserts at the caret, as typing does.
  void insert(const QString& Text);
  void cut();
  void copy() const;
  void paste() { PasteFrom(QClipboard::Clipboard); }
  void undo();
  void redo();
  bool isUndoAvailable() const { return undoState > 0; }
  bool isRedoAvailable() const { return undoState < history.size(); }

  // The right button's menu, as it would open now.
  QMenu* createStandardContextMenu();
  // Where the caret is drawn, in the field's coordinates.
  QRect cursorRect() const;
  // The character boundary nearest to X, in the field's coordinates.
  int PositionAt(int X) const;
  // The box of the character at Position, in the field's coordinates.
  QRect CharacterRect(int Position) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

protected:
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void inputMethodEvent(QInputMethodEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void timerEvent(QTimerEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void PasteFrom(QClipboard::Mode Mode);
  // One entry of the undo history. Runs of typed, backspaced or deleted characters
  // share an entry; a separator closes a step, and a removed selection is kept with
  // the selection it was.
  enum class Op : unsigned char { Separator, Insert, Remove, Delete, RemoveSelection, SetSelection };
  struct Command {
    Op op;
    int position;
    QString text;
    int cursor;
    int selectionStart;
    int selectionEnd;
  };
  // A place on screen kept through an edit: the boundary Before had X before it, and
  // After is the same boundary once the edit is made.
  struct Pin {
    int before;
    int after;
    int x;
  };

  bool ProcessKey(QKeyEvent* Event);
  void MoveCursor(int Position, bool Select);
  void Separate() { separator = true; }
  void AddCommand(Command C);
  void InsertText(const QString& Text);
  void RemoveSelectedText();
  void DeleteAt(int Position, int Count, Op How);
  void Delete();
  void Backspace();
  void Replace(int From, int To, const QString& With);
  void Change(int From, int To, const QString& With);
  void TrimHistory();
  // An undo or redo step's text: put in at Position, with the caret before or after
  // it, or taken out from there, with the caret where it was.
  void PutText(int Position, const QString& Text, bool CaretAfter);
  void TakeText(int Position, const QString& Text);
  void Undo();
  void Redo();
  void OfferSelection() const;
  void CopyTo(int From, int To, QClipboard::Mode Mode) const;

  int NextCharacter(int Position) const;
  int PreviousCharacter(int Position) const;
  int NextWord(int Position) const;
  int PreviousWord(int Position) const;
  void WordForward(bool Select) { MoveCursor(NextWord(cursor), Select); }
  void WordBackward(bool Select) { MoveCursor(PreviousWord(cursor), Select); }
  void SelectWordAt(int Position);
  void FindDirection(int From, int To, int Inserted);
  QChar::Direction DirectionAt(int At) const;

  QRect ContentRect() const;
  int ShownLength() const;
  QTextLayout& Layout() const;
  void Reflow(const Pin* Kept);
  Pin PinFor(int Before, int After) const;
  int LayoutX(int Position) const;
  void ScrollToCursor();
  int TextTop() const;
  void NotifyText(int From, const QString& Removed, const QString& Inserted);
  void NotifyCaret();

  void RestartBlink();

  TTextBuffer buffer;
  int cursor = 0;
  int anchor = 0;
  bool rightToLeft = false;
  int firstStrong = -1; // where the first character of a strong direction is

  std::vector<Command> history;
  std::size_t undoState = 0;
  bool separator = false;
  qsizetype undoKept = 0; // characters the history holds

  // The stretch [windowFrom, windowTo) that is laid out, and how far its line is
  // scrolled: its x at the content's left edge.
  int windowFrom = 0;
  int windowTo = 0;
  int hscroll = 0;
  mutable std::unique_ptr<QTextLayout> laidOut;

  QBasicTimer blink;
  QBasicTimer tripleClickTimer;
  QPoint tripleClick;
  QPoint pressedAt;
  // What screen readers were last told.
  int toldCursor = 0;
  int toldSelectionStart = -1;
  int toldSelectionEnd = -1;
  bool caretShown = false;
  bool leftWithWindow = false;
};
