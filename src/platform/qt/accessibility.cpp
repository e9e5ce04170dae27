#include "platform/qt/accessibility.h"

#include "platform/qt/edit.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// How far around an offset a word or a sentence is looked for, so that a reader's
// questions about a huge text cost what they cost in a short one.
constexpr int Reach = 4096;

// A field is editable text: a reader can read it whole or by the piece, follow the
// caret and the selection, and edit it. Its value is what it holds.
class FieldAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
  explicit FieldAccessible(TNativeEdit* Field) : QAccessibleWidget(Field, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType Type) override
  {
    if (Type == QAccessible::TextInterface)
      return static_cast<QAccessibleTextInterface*>(this);
    if (Type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(Type);
  }

  QString text(QAccessible::Text Which) const override
  {
    if (Which == QAccessible::Value)
      return Field()->text();
    return QAccessibleWidget::text(Which);
  }

  QAccessible::State state() const override
  {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.selectableText = true;
    s.multiLine = false;
    return s;
  }

  // Text.
  void selection(int Index, int* Start, int* End) const override
  {
    const bool one = Index == 0 && Field()->hasSelectedText();
    *Start = one ? Field()->selectionStart() : 0;
    *End = one ? Field()->selectionEnd() : 0;
  }
  int selectionCount() const override { return Field()->hasSelectedText() ? 1 : 0; }
  void addSelection(int Start, int End) override { setSelection(0, Start, End); }
  void removeSelection(int Index) override
  {
    if (Index == 0)
      Field()->deselect();
  }
  void setSelection(int Index, int Start, int End) override
  {
    if (Index == 0)
      Field()->setSelection(Start, End - Start);
  }
  int cursorPosition() const override { return Field()->cursorPosition(); }
  void setCursorPosition(int Position) override { Field()->setCursorPosition(Position); }
  QString text(int Start, int End) const override { return Field()->Slice(Start, End); }
  int characterCount() const override { return Field()->length(); }
  QRect characterRect(int Offset) const override
  {
    const QRect r = Field()->CharacterRect(Offset);
    return {Field()->mapToGlobal(r.topLeft()), r.size()};
  }
  int offsetAtPoint(const QPoint& Point) const override
  {
    const QPoint at = Field()->mapFromGlobal(Point);
    return Field()->rect().contains(at) ? Field()->PositionAt(at.x()) : -1;
  }
  void scrollToSubstring(int Start, int End) override
  {
    Field()->setCursorPosition(End);
    Field()->setCursorPosition(Start);
  }
  QString attributes(int Offset, int* Start, int* End) const override
  {
    *Start = *End = Offset;
    return QString();
  }
  QString textAtOffset(int Offset, QAccessible::TextBoundaryType Type, int* Start, int* End) const override
  {
    return Piece(Offset, Type, 0, Start, End);
  }
  QString textBeforeOffset(int Offset, QAccessible::TextBoundaryType Type, int* Start,
                           int* End) const override
  {
    return Piece(Offset, Type, -1, Start, End);
  }
  QString textAfterOffset(int Offset, QAccessible::TextBoundaryType Type, int* Start, int* End) const override
  {
    return Piece(Offset, Type, 1, Start, End);
  }

  // Editing, as typing does it: each is a step that undo takes back.
  void deleteText(int Start, int End) override { replaceText(Start, End, QString()); }
  void insertText(int Offset, const QString& Text) override { replaceText(Offset, Offset, Text); }
  void replaceText(int Start, int End, const QString& Text) override
  {
    Field()->setSelection(Start, End - Start);
    Field()->insert(Text);
  }

private:
  TNativeEdit* Field() const { return static_cast<TNativeEdit*>(widget()); }

  // The piece (a character, word or sentence, or the whole line) at Offset, or the
  // one before or after it.
  QString Piece(int Offset, QAccessible::TextBoundaryType Type, int Which, int* Start, int* End) const
  {
    const int size = Field()->length();
    *Start = *End = -1;
    if (Offset < 0 || Offset > size)
      return QString();
    if (Type == QAccessible::LineBoundary || Type == QAccessible::ParagraphBoundary ||
        Type == QAccessible::NoBoundary) {
      if (Which != 0)
        return QString();
      *Start = 0;
      *End = size;
      return Field()->text();
    }
    const auto kind = Type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                      : Type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                          : QTextBoundaryFinder::Sentence;
    const int from = std::max(0, Offset - Reach);
    const int to = std::min(size, Offset + Reach);
    const QString around = Field()->Slice(from, to);
    QTextBoundaryFinder finder(kind, around);
    const qsizetype at = Offset - from;
    finder.setPosition(at);
    // The piece holding Offset (at the end, the last one), then its neighbours.
    qsizetype begin = finder.isAtBoundary() && at < around.size() ? at : finder.toPreviousBoundary();
    finder.setPosition(std::max<qsizetype>(begin, 0));
    qsizetype end = begin < 0 ? -1 : finder.toNextBoundary();
    if (Which < 0 && begin >= 0) {
      end = begin;
      finder.setPosition(begin);
      begin = finder.toPreviousBoundary();
    } else if (Which > 0 && end >= 0) {
      begin = end;
      finder.setPosition(end);
      end = finder.toNextBoundary();
    }
    if (begin < 0 || end < 0)
      return QString();
    *Start = from + static_cast<int>(begin);
    *End = from + static_cast<int>(end);
    return around.mid(begin, end - begin);
  }
};

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
  // Our classes carry no meta-object of their own: Qt asks by their Qt base's name.
  if (ClassName == QLatin1String("QWidget")) {
    if (auto* field = dynamic_cast<TNativeEdit*>(Object))
      return new FieldAccessible(field);
    // The only other window of ours without a class of Qt's is the form.
    if (auto* window = qobject_cast<QWidget*>(Object); window && window->isWindow())
      return new QAccessibleWidget(window, QAccessible::Window);
  }
  if (ClassName == QLatin1String("QDialog"))
    if (auto* box = qobject_cast<QDialog*>(Object); box && box->objectName() == QLatin1String("MessageBox"))
      return new QAccessibleWidget(box, QAccessible::AlertMessage);
  return nullptr;
}

} // namespace

void InstallAccessibility()
{
  static bool installed = false;
  if (!installed) {
    QAccessible::installFactory(Factory);
    installed = true;
  }
}
