#pragma once

// The keys of a single-line text field: which of a line edit's actions a key press
// asks for, with the platform's key bindings, in a line edit's order of looking.

class QKeyEvent;

enum class TEditAction {
  None, // not the field's: Enter, Escape and the rest belong to the window
  Undo,
  Redo,
  SelectAll,
  Copy,
  Paste,
  PastePrimary, // Ctrl+Shift+Insert where the keys are X11's
  Cut,
  DeleteEndOfLine,
  MoveToStart,
  MoveToEnd,
  SelectToStart,
  SelectToEnd,
  MoveToNextChar,
  MoveToPreviousChar,
  SelectNextChar,
  SelectPreviousChar,
  MoveToNextWord,
  MoveToPreviousWord,
  SelectNextWord,
  SelectPreviousWord,
  Delete,
  DeleteEndOfWord,
  DeleteStartOfWord,
  DeleteCompleteLine,
  BackspaceWord, // Ctrl+Backspace
  Backspace,
  Type,
};

TEditAction EditActionFor(const QKeyEvent& Event);

// A key that the field takes before the window's shortcuts see it.
bool IsEditShortcut(const QKeyEvent& Event);

// The Windows key scheme (a platform's theme decides it) cancels a selection where
// the others collapse it to the side the arrow points to.
bool WindowsKeyScheme();
