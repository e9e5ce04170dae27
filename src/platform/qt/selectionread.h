#pragma once

// The X11 clipboard or primary selection of another program, read on a connection
// and a thread of the program's own. QClipboard reads it within the event loop, so
// that a paste of a gigabyte stopped the frames for seconds; here the loop turns on
// (the ticks, the paints) while the user's input waits, as it does behind QClipboard,
// until the text is in.

#include <QClipboard>
#include <QString>

#include <functional>

enum class TSelectionRead {
  Read,        // Text holds the selection
  NotHere,     // the way does not apply: QClipboard reads it
  Interrupted, // the program is ending: nothing is to be pasted
};

// Reads the selection of Mode as UTF-8 text, as QClipboard would give it. Then runs
// on the reading thread with the text, for the work that comes with a large one. A
// failure to allocate, there or here, is thrown here. NotHere: not X11, a selection
// the program holds itself, no owner, or an owner that gives no UTF-8 text.
TSelectionRead ReadSelection(QClipboard::Mode Mode, QString& Text,
                             const std::function<void(const QString&)>& Then);
