#pragma once

// Where the frames change, a native child window of their own: an X11 child window, a
// Wayland subsurface. A tick then paints and sends only that small window's pixels:
// Qt's widget repaint of the whole top-level (on Wayland, a copy of the whole window
// into a fresh buffer at every frame) is left for the controls, which change seldom.
//
// On X11 the window's pixels are put there from the frame's own memory, where the
// display can take them so (x11frames.h); on Wayland they go in buffers of the
// window's own (wlframes.h); else through the window's own Qt backing store.
//
// It applies where the platform gives a child window its own surface (xcb, wayland)
// at one device pixel a pixel, and only where it covers none of the controls; else the
// frame goes through the top-level's paint as everywhere else (the widget path).

#include <QRect>
#include <QRegion>
#include <QWindow>

#include <functional>
#include <memory>

class QBackingStore;
class QImage;
class QPaintDevice;
class TQtSurface;
class TX11Frames;
class TWaylandFrames;
class QPainter;
class QWidget;

class TFrameWindow : public QWindow {
public:
  // Paint draws the frame (and the background past it) in the top-level's
  // coordinates, into a painter whose origin is the top-level's.
  using TPaint = std::function<void(QPainter&, const QRegion&)>;
  // The frame's pixels (null where there is no frame) and where their image lies, in
  // the top-level's coordinates: on X11 they are put into the window from there.
  struct TFrame {
    TQtSurface* Surface;
    QRect Image;
  };
  using TFrameOf = std::function<TFrame()>;
  TFrameWindow(QWidget& TopLevel, TPaint Paint, TFrameOf Frame);
  ~TFrameWindow() override;

  // Whether this platform, at this device-pixel ratio, takes the frames here at all.
  static bool Applies(const QWidget& TopLevel);

  // Copy, in the top-level's coordinates, changed: what lies in this window is
  // painted and sent now; the rest is returned for the top-level to paint. The window
  // moves or grows first to cover what of Copy lies within Drawn (where the frame
  // is not plain black) where it can, keeping off Avoid.
  QRegion Show(const QRect& Copy, const QRect& Drawn, const QRegion& Avoid);

  // The top-level changed its size or its controls moved: the window goes where it
  // would lie on the top-level's pixels past Client or over Avoid.
  void Check(const QRect& Client, const QRegion& Avoid);

  // While the top-level paints the whole of what the window would uncover (inside its
  // paint event), the window moves without having it paint again.
  void SetTopLevelPainting(bool Painting) { topLevelPainting = Painting; }

  // Within the top-level's paint of a whole new frame: on X11 the window goes until
  // the next frame, so that the screen shows the old frame until the top-level's new
  // one (its pixels under this window included) replaces it at once, never the two
  // mixed. A Wayland compositor takes both with the top-level's commit, and the
  // window takes its part of the frame there and then (Show).
  bool ConcealForWholeFrame();

  // Before the event loop is held (heldloop.h): the window grows past Drawn by half as
  // much again on each side, as it cannot move while the loop is held, and its new
  // place is committed at once (where it MayMove: not within Qt's own event code, a
  // Wayland event's among them, where the top-level's paint would wait on its own
  // connection). True where its frames can go on meanwhile, from the
  // thread that ticks then, through PaintAside. The window's own X11 changes are done
  // with the paint of its new place, before the loop is held.
  bool PrepareAside(const QRect& Drawn, const QRegion& Avoid, bool MayMove);
  // There: Region painted and sent, where it lies within the window and its pixels go
  // past Qt (the program's own Wayland buffers, or its own X connection); false where
  // not (the loop shows it once it turns again).
  bool PaintAside(const QRegion& Region);

  // Its pixels could not be had (no memory for them): it has gone, and the top-level
  // paints the frames again.
  bool Failed() const { return failed; }

  // Where it is on the screen, in the top-level's coordinates (empty where it is not).
  const QRect& Place() const { return place; }
  // For the tests, on Wayland: the pixels the compositor was last given from buffers
  // of its own (null where none, or where they go through the backing store), and
  // whether the next frame has one of them to go on.
  const QImage* WaylandCommitted() const;
  bool WaylandCanDraw();

protected:
  void exposeEvent(QExposeEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void MoveTo(const QRect& Place);
  void Retire();
  // False where the pixels to paint on could not be had.
  bool PaintHere(const QRegion& Region);
  bool PaintWayland(const QRegion& Region);
  bool PaintDirect(const QRegion& Region);
  // Region, in the top-level's coordinates, painted on the window's pixels; false
  // where they can't be painted on.
  bool PaintOn(QPaintDevice* Pixels, const QRegion& Region);
  void Fail();

  QWidget& topLevel;
  TPaint paint;
  TFrameOf frame;
  QBackingStore* store;
  // Where the display takes the frame's own memory, the frames go there, past the
  // backing store.
  std::unique_ptr<TX11Frames> direct;
  std::unique_ptr<TWaylandFrames> wayland;
  bool directTried = false;
  QRect place;
  bool failed = false;
  bool topLevelPainting = false;
};
