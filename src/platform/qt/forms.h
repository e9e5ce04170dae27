#pragma once

// The form on Linux: a Qt widget that paints the last frame its canvas was given and
// keeps the layout's controls anchored.

#include "core/trect.h"
#include "platform/forms.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <memory>
#include <vector>

class TBitmap;
struct TLayout;
struct TLayoutControl;

class TNativeForm : public QWidget {
public:
  explicit TNativeForm(TForm& Owner);

  // Loading: the window's size, caption, icon and font, then one control, placed for
  // the client size the window has now.
  void MakeWindow(const TLayout& Layout);
  std::unique_ptr<TObject> MakeControl(const TLayoutControl& Control);

  // The canvas: what it was last given, sent to the window's paint in part or whole.
  void Draw(int X, int Y, TBitmap& Graphic);
  // The part of the client area that the last Draw sent to the screen.
  QRect LastCopy() const { return lastCopy; }
  void Hold();
  void ReleaseUnlessRemade();

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  void MoveAnchored();
  // The window is never larger than all the screens together, as the platform's own
  // windows cannot be dragged past them: so neither is any buffer made for it.
  void FollowScreens();

  TForm& owner;
  struct Anchored {
    QWidget* control;
    TAnchors anchors;
    TRect designed; // its place in the client size the layout was made for
  };
  std::vector<Anchored> anchored;
  QSize designedSize;
  bool boundPending = false;

  TBitmap* shown = nullptr;
  QImage held;
  QRect shownArea;
  QRect lastCopy;
};
