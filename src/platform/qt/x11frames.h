#pragma once

// The frames put into their own X window straight from the memory they are drawn in
// (MIT-SHM with the memory's file), on an X connection of their own: no copy into a
// backing store, and no round trip at each frame. The server's answer that it has read
// a frame is read only when the frame's pixels are next written, by then long there.

#include <QColor>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <memory>

class QWindow;
class TQtSurface;

class TX11Frames {
public:
  // Null where the display can't take them so (another platform, no MIT-SHM 1.2, a
  // window whose pixels are not 32-bit RGB as the frame's are): the window's own
  // backing store is used there.
  static std::unique_ptr<TX11Frames> Make(QWindow& Target);
  ~TX11Frames();
  TX11Frames(const TX11Frames&) = delete;
  TX11Frames& operator=(const TX11Frames&) = delete;

  // Region, in the window's coordinates: the pixels of Frame (whose image lies at
  // Image there), black where nothing was drawn yet, Background past the image or
  // where there is no frame.
  // False where the connection has broken or the server can't map the frame's memory.
  bool Put(TQtSurface* Frame, const QRect& Image, const QRegion& Region, QColor Background);

  // The window was moved or shown through Qt's own connection: that is done before
  // the next put, which would else reach the server first.
  void AfterWindowChanged() { windowChanged = true; }

  struct TState;

private:
  TX11Frames(QWindow& Target, std::unique_ptr<TState> State);
  bool Attach(int File, std::uint64_t Serial);
  void Fill(const QRegion& Region, QColor Color);

  QWindow& target;
  std::unique_ptr<TState> state;
  bool windowChanged = true;
};
