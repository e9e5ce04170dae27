#pragma once

// A stretch of a field's text put on the clipboard or offered as the primary
// selection, as a line edit puts it there at a copy and at every key and click that
// leaves a selection. It is copied out of the field only when it is read (by another
// program, or this one), or when an edit is about to change it: a selection of a
// gigabyte is offered at the cost of a short one.

#include "platform/qt/textmodel.h"

#include <QMimeData>
#include <QString>

class TOfferedText : public QMimeData {
public:
  TOfferedText(const TTextModel& Model, int From, int To);

  // Told what the model's Changing is told, before the edit: a stretch of A's or B's
  // that the edit cuts into is copied out now, as Keep copies it, so that an edit with
  // no memory for the copy is refused.
  static void Prepare(TOfferedText* A, TOfferedText* B, int From, int To);
  // Told what the model's Changed is told, after it: the stretch follows the edit, or
  // is what the edit removed, or was kept as it was by Prepare.
  void Follow(int From, const QString& Removed, const QString& Inserted);
  // Copied out now, A's and B's stretch (either may be null): the model is about to
  // change without telling. Two offers of the same stretch share one copy: a select-all
  // and a copy of a gigabyte keep one text, not two.
  static void Keep(TOfferedText* A, TOfferedText* B);
  // The same, as the model goes; where there is no memory for a copy, that offer
  // offers nothing from then on, rather than end the program as it closes.
  static void KeepOrDrop(TOfferedText* A, TOfferedText* B) noexcept;

  bool hasFormat(const QString& MimeType) const override;
  QStringList formats() const override;

protected:
  QVariant retrieveData(const QString& MimeType, QMetaType Type) const override;

private:
  const QString& Copied() const;
  bool SameStretch(const TOfferedText& Other) const;

  const TTextModel* model;
  int from, to;
  mutable QString held;
  mutable bool kept = false;
  bool dropped = false;
};
