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

  // Told what the model's Changed is told: the stretch follows the edit, or is kept as
  // it was where the edit touched it.
  void Follow(int From, const QString& Removed, const QString& Inserted);
  // Copied out now: the model is about to change without telling, or to go.
  void Keep();

  bool hasFormat(const QString& MimeType) const override;
  QStringList formats() const override;

protected:
  QVariant retrieveData(const QString& MimeType, QMetaType Type) const override;

private:
  const QString& Copied() const;

  const TTextModel* model;
  int from, to;
  mutable QString text;
  mutable bool kept = false;
};
