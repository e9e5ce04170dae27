#pragma once

// The form: a top-level window whose client area shows a bitmap drawn onto its
// canvas, with controls anchored to its edges as the layout stores them.

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <vector>

class TBitmap;
class TForm;

// The window's canvas: the image drawn on it is what the client area shows.
class TWindowCanvas {
public:
  // Copies Graphic with its top-left corner at (X, Y), clipped to the client area;
  // the controls are never painted over. An empty bitmap copies nothing. Only what
  // changed since the previous copy travels, in one paint, so the window shows
  // exactly what a full copy would.
  void Draw(int X, int Y, TBitmap& Graphic);

  // The part of the client area that the last Draw sent to the screen.
  QRect LastCopy() const { return lastCopy; }

private:
  friend class TForm;
  explicit TWindowCanvas(TForm& Owner) : form(Owner) {}

  // Around a resize, which remakes the bitmap: the window goes on showing the frame
  // it was last sent, where it was, until the next Draw sends a whole new one.
  void Hold();
  void ReleaseUnlessRemade();

  TForm& form;
  TBitmap* shown = nullptr;
  QImage held;
  QRect shownArea;
  QRect lastCopy;
};

class TForm : public QWidget {
public:
  explicit TForm(QWidget* Parent = nullptr);

  int ClientWidth() const { return width(); }
  int ClientHeight() const { return height(); }

  TWindowCanvas Canvas{*this};

protected:
  // Applies what the layout stores beyond Qt's own properties: the font's pixel
  // height and each control's anchors. Call once the layout's controls exist.
  void ApplyLayout();

  // Runs the handler on every change of the client size, after the anchored
  // controls have moved, never before the handler is set.
  void SetOnResize(std::function<void()> Handler);

  void resizeEvent(QResizeEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  friend class TWindowCanvas;

  void MoveAnchored();
  void RunResizeHandler();
  // The window is never larger than all the screens together, as the platform's own
  // windows cannot be dragged past them: so neither is any buffer made for it.
  void FollowScreens();

  struct Anchored {
    QWidget* control;
    bool left, top, right, bottom;
    QRect designed; // its geometry in the client size the layout was made for
  };
  std::vector<Anchored> anchored;
  QSize designedSize;
  QSize handledSize;
  std::function<void()> onResize;
  // While the handler runs (and any report it opens is up), a new size only waits.
  bool inResize = false;
  bool resizeWaiting = false;
  bool boundPending = false;
};
