#pragma once

// What a single-line text field edits, without the field: the text, the caret and
// the selection, and the undo history, with a line edit's rules for each (its undo
// steps, its characters, the direction of its text). Qt's core only, so that it runs
// with no application object. The text is kept whole with no length limit; an edit
// that cannot get its memory is refused whole, with the text as it was.

#include "core/textbuffer.h"

#include <QChar>
#include <QString>

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

class TTextModel {
public:
  // Told of every change of the text that an edit made: at From, Removed went and
  // Inserted came (SetText may leave Removed empty).
  std::function<void(int From, const QString& Removed, const QString& Inserted)> Changed;
  // Told first, as an edit that will go ahead is about to replace [From, To): what must
  // be copied out of the text as it is can be, and where that fails the edit is
  // refused, with nothing changed.
  std::function<void(int From, int To)> Changing;

  int Length() const { return static_cast<int>(buffer.Size()); }
  char16_t At(int Index) const { return buffer.At(static_cast<std::size_t>(Index)); }
  // The whole text, valid until the next edit.
  std::u16string_view View() const { return buffer.View(); }
  // The characters [From, To).
  QString Slice(int From, int To) const;
  // Replaces the text, forgets what undo knew, and puts the caret at the end. The
  // old text is told to Changed only where TellRemoved asks for it: it costs its
  // length.
  void SetText(const QString& Text, bool TellRemoved);

  int Cursor() const { return cursor; }
  int Anchor() const { return anchor; }
  bool HasSelection() const { return anchor != cursor; }
  int SelectionStart() const { return std::min(cursor, anchor); }
  int SelectionEnd() const { return std::max(cursor, anchor); }
  // The caret to Position (within the text); the anchor stays there too, unless Select.
  void MoveCursor(int Position, bool Select);
  // The anchor and the caret as they are given, within the text; no undo step ends.
  void Place(int Anchor, int Cursor);

  // The next edit starts an undo step of its own.
  void Separate() { separator = true; }
  // Replaces the selection, or inserts at the caret, as typing does.
  void Insert(const QString& Text);
  // Where an insert would go, taken before a large text is read, so that its storage
  // can be made ready on another thread (InsertReady) while the model is still used.
  struct TPlace {
    int from, length;
  };
  TPlace InsertPlace() const { return {SelectionStart(), Length() - (SelectionEnd() - SelectionStart())}; }
  static TTextBuffer::TReady InsertReady(TPlace Place, const QString& Text);
  // Insert, taking up storage made ready for it if the model is still as it was.
  void Insert(const QString& Text, TTextBuffer::TReady&& Ready);
  void RemoveSelectedText();
  // The selection, or else the character after the caret (with its marks).
  void Delete();
  // The selection, or else the code point before the caret.
  void Backspace();
  void Undo();
  void Redo();
  bool IsUndoAvailable() const { return undoState > 0; }
  bool IsRedoAvailable() const { return undoState < history.size(); }

  // Character boundaries (graphemes), a step from Position.
  int NextCharacter(int Position) const;
  int PreviousCharacter(int Position) const;
  // The way the text runs: that of its first character with a way of its own.
  bool RightToLeft() const { return rightToLeft; }

private:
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

  void AddCommand(Command C);
  void TrimHistory();
  void InsertText(const QString& Text, TTextBuffer::TReady* Ready = nullptr);
  void DeleteAt(int Position, int Count, Op How);
  void Replace(int From, int To, const QString& With);
  // Throws what Replace would, changing nothing; Ready is storage made for it already.
  void Check(int From, int To, qsizetype Inserted, const TTextBuffer::TReady* Ready = nullptr) const;
  void Change(int From, int To, const QString& With);
  void Tell(int From, const QString& Removed, const QString& Inserted);
  // An undo or redo step's text: put in at Position, with the caret before or after
  // it, or taken out from there, with the caret where it was.
  void PutText(int Position, const QString& Text, bool CaretAfter);
  void TakeText(int Position, const QString& Text);
  void FindDirection(int From, int To, int Inserted);
  QChar::Direction DirectionAt(int At) const;

  TTextBuffer buffer;
  int cursor = 0;
  int anchor = 0;
  bool rightToLeft = false;
  int firstStrong = -1; // where the first character of a strong direction is

  std::vector<Command> history;
  std::size_t undoState = 0;
  bool separator = false;
  qsizetype undoKept = 0; // characters the history holds
};
