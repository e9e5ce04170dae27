#pragma once

// The form on Linux: a Qt widget that paints the last frame its canvas was given,
// with the layout's controls in it.

#include "core/trect.h"
#include "platform/native.h"
#include "platform/qt/heldloop.h"

#include <QRect>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>

class TFrameWindow;
class QPainter;
class QRegion;

class TForm;
struct TLayout;
struct TLayoutControl;

class TQtForm : public QWidget, public TNativeForm {
public:
  explicit TQtForm(TForm& Owner);
  ~TQtForm() override;

  int ClientWidth() const override { return width(); }
  int ClientHeight() const override { return height(); }
  void Show() override { show(); }
  void MakeWindow(const TLayout& Layout) override;
  int Scaled(int LayoutPixels) const override { return LayoutPixels; }
  TNativeEdit& MakeEdit(const TLayoutControl& Control, const TRect& Place) override;
  TNativeButton& MakeButton(const TLayoutControl& Control, const TRect& Place) override;
  TNativeTimer* MakeTimer(int Milliseconds, std::function<void()> Handler) override;
  void ShowFrame(const TRect& Copy, bool Whole) override;

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  // The name, texts and place that every control takes from the layout.
  void TakeLayout(QWidget& Control, const TLayoutControl& C, const TRect& Place);
  // The window is never larger than all the screens together, as the platform's own
  // windows cannot be dragged past them: so neither is any buffer made for it.
  void FollowScreens();
  // The frame where it lies and the window's background elsewhere, within Region.
  void PaintFrame(QPainter& Painter, const QRegion& Region) const;
  QRegion Controls() const;
  // Work that holds the event loop (heldloop.h), with the ticks going on meanwhile
  // on a thread of their own, where their frames can go on through the frames'
  // window; what they change outside it is shown once the loop turns again.
  void HoldLoop(const THeldWork& Work, THeld Where);
  void ShowAside(const QRect& Copy, bool Whole);
  // The ticks aside. Within Qt's event code they go on past the work, while Qt sends
  // what it made, until the loop delivers its next event: they end before it arrives
  // (Posting what they owe to the loop), so before any of the form's own code runs.
  struct TAside;
  struct TAsideDelete {
    void operator()(TAside* Aside) const;
  };
  std::unique_ptr<TAside, TAsideDelete> aside;
  void EndAside(bool Posting = false);

  // The frames' own child window, where one applies; made at the first frame once the
  // window has painted and is exposed.
  std::unique_ptr<TFrameWindow> frameWindow;
  // Shows Copy through the frames' window, and has the top-level paint what of it
  // lies outside, unless the top-level is painting all of it now (InPaint).
  void ShowInFrameWindow(const QRect& Copy, bool InPaint);
  bool frameWindowTried = false;
  bool painted = false;
  // A whole frame the top-level paints, whose part in the frames' window is shown
  // with that paint.
  QRect wholePending;
  // What the ticks changed while the loop was held and could not show then.
  QRegion owedAside;
  bool paintingAside = false;

  bool boundPending = false;
};

// The form's widget, for the tests that look at it.
TQtForm& WidgetOf(TNativeForm& Form);
