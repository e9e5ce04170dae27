#pragma once

// The single-line text field. It keeps its text whole, with no length limit, but
// lays out and paints only the few characters it shows, so that a field holding
// megabytes costs what a short one does; only an edit itself is linear in the
// length. An edit that fails (memory, for a huge paste) leaves the text as it was.

#include <QBasicTimer>
#include <QString>
#include <QWidget>

#include <string_view>

#include <vector>

class QTextLayout;

class TEdit : public QWidget {
public:
  explicit TEdit(QWidget* Parent = nullptr);

  QString text() const { return content; }
  std::u16string_view Text() const
  {
    return {reinterpret_cast<const char16_t*>(content.utf16()), static_cast<std::size_t>(content.size())};
  }
  // Replaces the text, forgets what undo knew, and puts the caret at the end.
  void setText(const QString& Text);

  int cursorPosition() const { return cursor; }
  void setCursorPosition(int Position);
  QString selectedText() const;
  bool hasSelectedText() const { return anchor != cursor; }
  void selectAll();
  void deselect();

  // Replaces the selection, or inserts at the caret, as typing does.
  void insert(const QString& Text);
  void cut();
  void copy() const;
  void paste();
  void undo();
  void redo();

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
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void timerEvent(QTimerEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  // One edit as undo replays it: at Position, Removed gave way to Inserted.
  struct Step {
    int position;
    QString removed;
    QString inserted;
    int cursorBefore;
    int anchorBefore;
  };
  enum class Kind { Typing, Other };

  void Replace(int From, int To, const QString& With, Kind How);
  void Apply(const Step& S, bool Forward);
  void Replay(std::vector<Step>& From, std::vector<Step>& To, bool Forward);
  void MoveCursor(int Position, bool Select);
  void DeleteTo(int Position);
  void Changed();
  void ScrollToCursor();
  int FirstShowingUpTo(int End) const;
  int Advance(int From, int To) const;

  QRect ContentRect() const;
  int ShownLength() const;
  void LayOut(QTextLayout& Layout) const;
  int TextTop() const;
  int IndexAt(int X) const;
  QRect CaretRect() const;

  int GraphemeBefore(int Position) const;
  int GraphemeAfter(int Position) const;
  int WordBefore(int Position) const;
  int WordAfter(int Position) const;
  void OfferSelection() const;
  void RestartBlink();
  int Start(int) const;
  int End(int) const;
  bool MoveByKey(QKeyEvent* Event);
  bool ActByKey(QKeyEvent* Event);

  QString content;
  int cursor = 0;
  int anchor = 0;
  int first = 0; // the first character shown
  std::vector<Step> undoSteps;
  std::vector<Step> redoSteps;
  qsizetype undoKept = 0; // characters the undo steps hold
  bool typing = false;    // the last step may still take more typed characters
  QBasicTimer blink;
  bool caretShown = false;
  bool leftWithWindow = false;
  bool mouseSelecting = false;
};
