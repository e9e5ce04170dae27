#pragma once

// The single-line text field: the view of a text model (textmodel.h) and the keys
// of editkeys.h. It edits as the desktop's own line edits do (its keys, words, undo
// steps, mouse, selections and input methods are theirs), and lays out only the
// stretch around the caret, so that a field holding megabytes costs what a short
// one does.

#include "core/trect.h"
#include "platform/native.h"
#include "platform/qt/textmodel.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <string_view>

class QMenu;
class TOfferedText;

class TQtEdit : public QWidget, public TNativeEdit {
public:
  // A text up to this length is laid out whole, as a plain line edit lays it out, and
  // shows as one to the pixel; a longer one only around the caret, so that a key
  // costs what it costs there in any length of text (a line edit's grows with it:
  // 5 ms at 8,000 units, 11 ms at 65,000 here).
  static constexpr int WholeLayoutLength = 8192;

  explicit TQtEdit(QWidget* Parent = nullptr);
  ~TQtEdit() override;

  // The whole text (a copy); Text() is a view of it, valid until the next edit.
  QString text() const;
  std::u16string_view Text() const override { return model.View(); }
  void Place(const TRect& Rect) override;
  int length() const { return model.Length(); }
  // The characters [From, To).
  QString Slice(int From, int To) const;
  // Replaces the text, forgets what undo knew, and puts the caret at the end.
  void setText(const QString& Text);

  int cursorPosition() const { return model.Cursor(); }
  void setCursorPosition(int Position);
  QString selectedText() const;
  bool hasSelectedText() const { return model.HasSelection(); }
  int selectionStart() const { return model.SelectionStart(); }
  int selectionEnd() const { return model.SelectionEnd(); }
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
  bool isUndoAvailable() const { return model.IsUndoAvailable(); }
  bool isRedoAvailable() const { return model.IsRedoAvailable(); }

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
  // A place on screen kept through a change: the boundary At, x pixels from the
  // content's left edge; Stretch where the text was laid out only in part.
  struct Pin {
    int at;
    int x;
    bool stretch = true;
  };

  bool ProcessKey(QKeyEvent* Event);
  void MoveCursor(int Position, bool Select);
  void OfferSelection() const;
  void CopyTo(int From, int To, QClipboard::Mode Mode) const;
  // What the field has on the clipboard and offers as the primary selection, while
  // they are there: they follow its edits.
  mutable QPointer<TOfferedText> offered[2];
  void TextChanged(int From, const QString& Removed, const QString& Inserted);

  int NextWord(int Position) const;
  int PreviousWord(int Position) const;
  void WordForward(bool Select) { MoveCursor(NextWord(model.Cursor()), Select); }
  void WordBackward(bool Select) { MoveCursor(PreviousWord(model.Cursor()), Select); }
  void SelectWordAt(int Position);
  // An input method's text being composed goes when anything else moves the caret.
  void DropPreedit();

  QRect TextArea() const;
  QRect ContentRect() const;
  int ShownLength() const;
  QTextLayout& Layout() const;
  void Reflow();
  int ScreenX(int Position) const;
  int LineAt(int Position) const;
  int LayoutX(int Position) const;
  int LineX(int At) const;
  int CaretAt() const;
  void ScrollToCursor();
  int TextTop() const;
  void NotifyCaret();

  void RestartBlink();

  TTextModel model;

  // What an input method is composing, shown at the caret with its formats and its
  // own caret, until it commits it or takes it back.
  QString preedit;
  int preeditCursor = 0;
  bool preeditCaretHidden = false;
  QList<QTextLayout::FormatRange> preeditFormats;

  // The stretch [windowFrom, windowTo) that is laid out, and how far its line is
  // scrolled: its x at the content's left edge.
  int windowFrom = 0;
  int windowTo = 0;
  int hscroll = 0;
  mutable std::unique_ptr<QTextLayout> laidOut;
  std::optional<Pin> pinned;     // through the last change of the text
  std::optional<int> keptScroll; // through a new text
  bool FromTheLeftEnd() const;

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
