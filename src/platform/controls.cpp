/*
 * Adapts two stock Qt widgets: a line edit that selects its text when focus arrives by anything
 * but a click or the window's return, and a push button that Enter presses.
 */
#include "controls.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

bool WithTheWindow(Qt::FocusReason Reason)
{
  return Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason;
}

} // namespace

void TEdit::focusInEvent(QFocusEvent* Event)
{
  QLineEdit::focusInEvent(Event);
  const bool returning = leftWithWindow && WithTheWindow(Event->reason());
  leftWithWindow = false;
  if (!returning && Event->reason() != Qt::MouseFocusReason)
    selectAll();
}

void TEdit::focusOutEvent(QFocusEvent* Event)
{
  leftWithWindow = WithTheWindow(Event->reason());
  QLineEdit::focusOutEvent(Event);
}

void TButton::keyPressEvent(QKeyEvent* Event)
{
  const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
  // Qt marks the keypad's Enter with KeypadModifier, so that one is ignored.
  if (enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    click();
    return;
  }
  QPushButton::keyPressEvent(Event);
}
