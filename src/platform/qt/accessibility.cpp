#include "platform/qt/accessibility.h"

#include "platform/qt/edit.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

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
  explicit FieldAccessible(TQtEdit* Field) : QAccessibleWidget(Field, QAccessible::EditableText) {}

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
  TQtEdit* Field() const { return static_cast<TQtEdit*>(widget()); }

  // The piece (a character, word or sentence, or the whole line) at Offset, or the
  // one before or after it, as a line edit answers: Qt's own answer over the stretch
  // of Reach around Offset (the whole text, for a line).
  QString Piece(int Offset, QAccessible::TextBoundaryType Type, int Which, int* Start, int* End) const
  {
    const int size = Field()->length();
    if (Offset == -2) // the caret's
      Offset = Field()->cursorPosition();
    else if (Offset == -1) // the end's
      Offset = size;
    const bool whole = Type == QAccessible::LineBoundary || Type == QAccessible::ParagraphBoundary ||
                       Type == QAccessible::NoBoundary;
    const int from = whole ? 0 : std::clamp(Offset - Reach, 0, size);
    const int to = whole ? size : std::clamp(Offset + Reach, 0, size);
    const Stretch stretch(Field()->Slice(from, to));
    const int at = Offset - from; // past the end as far as it was
    // Qt 6.4's own word or sentence at an offset never comes back from some (the end,
    // a text's first punctuation): the one that holds it, or the last at the end.
    if (Which == 0 && Offset >= 0 && Offset <= size && size > 0 &&
        (Type == QAccessible::WordBoundary || Type == QAccessible::SentenceBoundary)) {
      const QString around = stretch.text(0, stretch.characterCount());
      QTextBoundaryFinder finder(Type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                   : QTextBoundaryFinder::Sentence,
                                 around);
      // Pieces end where a word (or sentence) starts or ends: what lies between two
      // words, spaces and marks together, is one.
      const auto edge = [&finder] {
        return finder.isAtBoundary() && (finder.boundaryReasons() &
                                         (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem));
      };
      finder.setPosition(at == around.size() ? at - 1 : at);
      while (finder.position() > 0 && !edge())
        finder.toPreviousBoundary();
      const qsizetype begin = std::max<qsizetype>(finder.position(), 0);
      qsizetype end = around.size();
      while (finder.toNextBoundary() >= 0 && finder.position() < around.size())
        if (edge()) {
          end = finder.position();
          break;
        }
      *Start = from + static_cast<int>(begin);
      *End = from + static_cast<int>(end);
      return around.mid(begin, end - begin);
    }
    const QString piece = Which < 0   ? stretch.textBeforeOffset(at, Type, Start, End)
                          : Which > 0 ? stretch.textAfterOffset(at, Type, Start, End)
                                      : stretch.textAtOffset(at, Type, Start, End);
    if (*Start >= 0)
      *Start += from;
    if (*End >= 0)
      *End += from;
    return piece;
  }

  // A text of its own, answered by Qt's text interface.
  class Stretch : public QAccessibleTextInterface {
  public:
    explicit Stretch(QString Text) : text_(std::move(Text)) {}
    QString text(int Start, int End) const override { return text_.mid(Start, End - Start); }
    int characterCount() const override { return static_cast<int>(text_.size()); }
    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* Start, int* End) const override
    {
      *Start = *End = 0;
      return {};
    }

  private:
    QString text_;
  };
};

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
  // Our classes carry no meta-object of their own: Qt asks by their Qt base's name.
  if (ClassName == QLatin1String("QWidget")) {
    if (auto* field = dynamic_cast<TQtEdit*>(Object))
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
