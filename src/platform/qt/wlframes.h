#pragma once

// The frames' own Wayland subsurface, given buffers of the program's own in place of
// Qt's backing store for it. Qt's store copies the whole of its last buffer into the
// next at every frame (the compositor holds the one it shows) and asks for a frame
// callback at every commit, which its event threads answer with a round of wake-ups;
// here a buffer is brought up to date only where it differs from the frame, and no
// callback is asked for.
//
// Qt 6.4 gives a window's wl_surface only through its platform header (qpa), which
// Debian ships for the exact Qt it builds with.

#include <QImage>
#include <QRegion>
#include <QSize>

#include <memory>

class QWindow;

class TWaylandFrames {
public:
  // Null where the platform is not Wayland, Qt gives no surface or display, or the
  // pixels of a buffer would not be in the frame's order (a big-endian host).
  static std::unique_ptr<TWaylandFrames> Make(QWindow& Target);
  ~TWaylandFrames();
  TWaylandFrames(const TWaylandFrames&) = delete;
  TWaylandFrames& operator=(const TWaylandFrames&) = delete;

  enum class TBegun {
    Paint, // paint Region (grown) on Pixels, then Commit
    Later, // every buffer is on the screen or on its way: the change is owed to the next frame
    Failed // no memory for a buffer, or the connection broke
  };
  // A buffer for the window at Size, whose pixels are those of the last frame
  // committed save where it is stale: Region, in the window's coordinates, grows by
  // that part, which is to be painted as well.
  TBegun Begin(QSize Size, QRegion& Region);
  QImage& Pixels();
  // The buffer goes to the compositor, Changed (and what was owed) damaged.
  bool Commit(const QRegion& Changed);

  // For the tests: the pixels the compositor was last given, where they are the
  // frame's now (no change is owed); whether the next frame has a buffer to go on.
  const QImage* Committed() const;
  bool CanDraw();

  struct TState;

private:
  TWaylandFrames(QWindow& Target, std::unique_ptr<TState> State);

  QWindow& target;
  std::unique_ptr<TState> state;
};
