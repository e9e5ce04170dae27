#include "platform/qt/editkeys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <iterator>

namespace {

using K = QKeySequence;
using A = TEditAction;

struct Binding {
  K::StandardKey key;
  TEditAction action; // None: taken from the window's shortcuts, and then left alone
};

// A line edit's order: the first binding that the key matches decides. Ctrl+Home and
// Ctrl+End go to the ends, as in the platforms' other fields; Ctrl+Shift+Home and
// Ctrl+Shift+End do nothing, as in a line edit.
constexpr Binding Bindings[] = {
    {K::Undo, A::Undo},
    {K::Redo, A::Redo},
    {K::SelectAll, A::SelectAll},
    {K::Copy, A::Copy},
    {K::Paste, A::Paste},
    {K::Cut, A::Cut},
    {K::DeleteEndOfLine, A::DeleteEndOfLine},
    {K::MoveToStartOfLine, A::MoveToStart},
    {K::MoveToStartOfBlock, A::MoveToStart},
    {K::MoveToStartOfDocument, A::MoveToStart},
    {K::MoveToEndOfLine, A::MoveToEnd},
    {K::MoveToEndOfBlock, A::MoveToEnd},
    {K::MoveToEndOfDocument, A::MoveToEnd},
    {K::SelectStartOfLine, A::SelectToStart},
    {K::SelectStartOfBlock, A::SelectToStart},
    {K::SelectEndOfLine, A::SelectToEnd},
    {K::SelectEndOfBlock, A::SelectToEnd},
    {K::MoveToNextChar, A::MoveToNextChar},
    {K::MoveToPreviousChar, A::MoveToPreviousChar},
    {K::SelectNextChar, A::SelectNextChar},
    {K::SelectPreviousChar, A::SelectPreviousChar},
    {K::MoveToNextWord, A::MoveToNextWord},
    {K::MoveToPreviousWord, A::MoveToPreviousWord},
    {K::SelectNextWord, A::SelectNextWord},
    {K::SelectPreviousWord, A::SelectPreviousWord},
    {K::Delete, A::Delete},
    {K::DeleteEndOfWord, A::DeleteEndOfWord},
    {K::DeleteStartOfWord, A::DeleteStartOfWord},
    {K::DeleteCompleteLine, A::DeleteCompleteLine},
    {K::SelectStartOfDocument, A::None},
    {K::SelectEndOfDocument, A::None},
};

// What a line edit takes as typing: a printable text, not one made with Control.
bool AcceptableInput(const QKeyEvent& Event)
{
  const QString text = Event.text();
  if (text.isEmpty())
    return false;
  const QChar c = text.at(0);
  if (c.category() == QChar::Other_Format)
    return true;
  const Qt::KeyboardModifiers mods = Event.modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier || mods == (Qt::ShiftModifier | Qt::ControlModifier))
    return false;
  return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
         (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

} // namespace

TEditAction EditActionFor(const QKeyEvent& Event)
{
  for (const Binding& b : Bindings) {
    if (b.action == A::None || !Event.matches(b.key))
      continue;
    // Ctrl+Shift+Insert, a paste only where the keys are X11's, pastes the primary
    // selection there, as a line edit's does.
    if (b.action == A::Paste && Event.key() == Qt::Key_Insert &&
        Event.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))
      return A::PastePrimary;
    return b.action;
  }
  if (Event.key() == Qt::Key_Backspace)
    return Event.modifiers() & Qt::ControlModifier ? A::BackspaceWord : A::Backspace;
  return AcceptableInput(Event) ? A::Type : A::None;
}

bool IsEditShortcut(const QKeyEvent& Event)
{
  const bool bound = std::any_of(std::begin(Bindings), std::end(Bindings),
                                 [&](const Binding& b) { return Event.matches(b.key); });
  return bound || Event.key() == Qt::Key_Backspace ||
         (AcceptableInput(Event) && !(Event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
}

// Its Undo alone has Alt+Backspace.
bool WindowsKeyScheme()
{
  return QKeySequence::keyBindings(QKeySequence::Undo).contains(QKeySequence(Qt::ALT | Qt::Key_Backspace));
}
