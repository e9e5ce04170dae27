#include "platform/qt/offeredtext.h"

#include "platform/qt/heldloop.h"

#include <QByteArray>
#include <QStringView>

#include <string_view>

namespace {

// What a copied text offers, as QMimeData::setText makes it, and UTF-8 by name: where
// that is not offered, Qt's Wayland clipboard makes it at once, at every offer, the
// whole stretch converted and kept. UTF-8 first, for a reader that takes the first
// (weston's clipboard, as each copy is made): it is made from the field's text
// directly, where plain text is a copy of the stretch that Qt then converts.
const QString PlainText = QStringLiteral("text/plain");
const QString Utf8Text = QStringLiteral("text/plain;charset=utf-8");
// The length from which making the offer's data takes more than a tick.
constexpr int HeldFrom = 1 << 20;

} // namespace

TOfferedText::TOfferedText(const TTextModel& Model, int From, int To) : model(&Model), from(From), to(To)
{
}

void TOfferedText::Prepare(TOfferedText* A, TOfferedText* B, int From, int To)
{
  // Just what the edit removes is told to Follow, a copy already made.
  const auto cutInto = [&](const TOfferedText* O) {
    return O && !O->kept && O->to > From && O->from < To && !(O->from == From && O->to == To);
  };
  Keep(cutInto(A) ? A : nullptr, cutInto(B) ? B : nullptr);
}

void TOfferedText::Follow(int From, const QString& Removed, const QString& Inserted)
{
  if (kept)
    return;
  const int removed = static_cast<int>(Removed.size()), inserted = static_cast<int>(Inserted.size());
  if (to <= From)
    return;
  if (from >= From + removed) {
    from += inserted - removed;
    to += inserted - removed;
    return;
  }
  // The edit took the stretch whole: any other it cut into was kept by Prepare.
  kept = true;
  held = Removed;
}

void TOfferedText::Keep(TOfferedText* A, TOfferedText* B)
{
  if (A && B && A->SameStretch(*B)) {
    B->held = A->Copied();
    B->kept = true;
    return;
  }
  for (TOfferedText* o : {A, B})
    if (o)
      o->Copied();
}

void TOfferedText::KeepOrDrop(TOfferedText* A, TOfferedText* B) noexcept
{
  try {
    Keep(A, B);
  } catch (...) {
    for (TOfferedText* o : {A, B})
      if (o && !o->kept) {
        o->model = nullptr;
        o->kept = o->dropped = true;
      }
  }
}

bool TOfferedText::SameStretch(const TOfferedText& Other) const
{
  return !kept && !Other.kept && model == Other.model && from == Other.from && to == Other.to;
}

const QString& TOfferedText::Copied() const
{
  if (!kept) {
    held = model->Slice(from, to);
    kept = true;
  }
  return held;
}

bool TOfferedText::hasFormat(const QString& MimeType) const
{
  return !dropped && (MimeType == PlainText || MimeType == Utf8Text);
}

QStringList TOfferedText::formats() const
{
  return dropped ? QStringList() : QStringList{Utf8Text, PlainText};
}

QVariant TOfferedText::retrieveData(const QString& MimeType, QMetaType Type) const
{
  if (!hasFormat(MimeType))
    return {};
  // Another program is sent UTF-8: made from the field's text at once, without a
  // copy of the stretch on the way. A large one holds the event loop as it is made
  // (Qt asks for it within its own event code), the ticks going on aside.
  QVariant data;
  const auto make = [&] {
    if (Type == QMetaType::fromType<QByteArray>() && !kept) {
      const std::u16string_view whole = model->View();
      data = QStringView(whole.data() + from, to - from).toUtf8();
    } else {
      data = Copied();
    }
  };
  if (to - from >= HeldFrom && !kept)
    HoldTheLoop(make, THeld::WithinQtsEventCode);
  else
    make();
  return data;
}
