#pragma once

// The form: a top-level window whose client area shows a bitmap drawn onto its
// canvas, with controls anchored to its edges as the layout stores them. What the
// window code uses of it is the same on every platform: LoadLayout, Component,
// CreateTimer, SetOnResize, ClientWidth and ClientHeight, and Canvas.Draw.

#include "core/trect.h"
#include "platform/controls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <QPoint>
#include <QRect>
#include <QWidget>
#endif

class TBitmap;
class TForm;
class TTimer;
struct TLayout;
struct TLayoutControl;

// Which edges of the client a control keeps its distance to: the layout's anchors.
struct TAnchors {
  bool Left, Top, Right, Bottom;
};

// A control's place once the client is DW wider and DH taller than the size the
// layout was made for: anchored to both edges of an axis, it stretches along it; to
// the far one only, it moves with it.
TRect Anchor(const TRect& Designed, TAnchors Anchors, int DW, int DH);

// How a form runs its resize handler, on every platform. A failing resize opens a
// report, whose own event loop brings more sizes: they wait, and when the report
// closes the size of that moment is handled once more. So one report at most is up,
// and the stack stays flat under any storm of sizes.
class TResizeGuard {
public:
  // A new size: Handle runs now, or after the run that is going on, for as long as
  // new sizes came during one and Changed says the size differs from the one handled.
  void NewSize(const std::function<void()>& Handle, const std::function<bool()>& Changed);

private:
  bool running = false;
  bool waiting = false;
};

#if defined(_WIN32)

// The window's canvas: the image drawn on it is what the client area shows.
class TWindowCanvas {
public:
  // Copies Graphic with its top-left corner at (X, Y), clipped to the client area;
  // the controls are never painted over. An empty bitmap copies nothing. Only what
  // changed since the previous copy travels, so the window shows exactly what a
  // full copy would.
  void Draw(int X, int Y, TBitmap& Graphic);

private:
  friend class TForm;
  explicit TWindowCanvas(TForm& Owner) : form(Owner) {}
  ~TWindowCanvas();

  // Around a resize, which remakes the bitmap: the window goes on showing the frame
  // it was last sent, where it was, until the next Draw sends a whole new one.
  void Hold();
  void ReleaseUnlessRemade();
  void DropHeld();
  // Paints a part of the client area that the system asks for: the frame where it
  // lies, the window's background colour elsewhere.
  void Paint(HDC Target, const RECT& Area);

  TForm& form;
  TBitmap* shown = nullptr;
  RECT shownArea{};
  HDC held = nullptr;
  HBITMAP heldPixels = nullptr;
  HGDIOBJ heldInitial = nullptr;
};

class TForm : public TObject {
public:
  TForm();
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  int ClientWidth() const { return ClientSize().cx; }
  int ClientHeight() const { return ClientSize().cy; }
  HWND Handle() const { return handle; }

  // A timer that the form owns and stops when it goes. Raises EOutOfResources
  // ("Not enough timers available") when the system has none to give.
  TTimer* CreateTimer(int Milliseconds, std::function<void()> Handler);

  TWindowCanvas Canvas{*this};

protected:
  // Creates the window and its controls from the layout resource TFORM1: the client
  // size, caption and font, each control's place, anchors, text and tab order.
  void LoadLayout();

  // The control of that name and class that the layout made, or nullptr.
  template <class T>
  T* Component(const char* Name) const
  {
    for (const auto& [name, control] : components)
      if (name == Name)
        return dynamic_cast<T*>(control.get());
    return nullptr;
  }

  // Runs the handler on every change of the client size, after the anchored
  // controls have moved, never before the handler is set.
  void SetOnResize(std::function<void()> Handler);

private:
  friend class TWindowCanvas;
  friend class TTimer;

  // One window procedure, handing each message to a handler of its own.
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L);
  LRESULT Dispatch(UINT Message, WPARAM W, LPARAM L);
  void OnSize(WPARAM Kind);
  void OnPaint();
  void OnTimer(UINT_PTR Id);
  void OnCommand(WPARAM W, LPARAM L);
  void OnActivate(WPARAM W);
  void OnDestroy();

  // Making the window from the layout, then each of its controls.
  void MakeWindow(const TLayout& Layout);
  void MakeControl(const TLayoutControl& C, int Id, const RECT& Place);
  SIZE ClientSize() const;
  void MoveAnchored();
  void RunResizeHandler();

  struct Anchored {
    HWND control;
    TAnchors anchors;
    TRect designed; // its place in the client size the layout was made for
  };
  HWND handle = nullptr;
  HFONT font = nullptr;
  std::vector<std::pair<std::string, std::unique_ptr<TControl>>> components;
  std::vector<Anchored> anchored;
  std::vector<std::unique_ptr<TTimer>> timers;
  SIZE designedSize{};
  SIZE handledSize{};
  // The control that had the focus when the window was last left, if any.
  HWND lastFocus = nullptr;
  std::function<void()> onResize;
  TResizeGuard resizing;
};

#else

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

  // A timer that the form owns, as its child. Raises EOutOfResources ("Not enough
  // timers available") when it cannot run.
  TTimer* CreateTimer(int Milliseconds, std::function<void()> Handler);

  TWindowCanvas Canvas{*this};

protected:
  // Makes the controls from the layout resource TFORM1 and applies what it stores
  // beyond Qt's own properties: the font's pixel height and each control's anchors.
  void LoadLayout();

  // The control of that name and class that the layout made, or nullptr.
  template <class T>
  T* Component(const char* Name) const
  {
    return findChild<T*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
  }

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
    TAnchors anchors;
    TRect designed; // its place in the client size the layout was made for
  };
  std::vector<Anchored> anchored;
  QSize designedSize;
  QSize handledSize;
  std::function<void()> onResize;
  TResizeGuard resizing;
  bool boundPending = false;
};

#endif
