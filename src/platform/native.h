#pragma once

// What a platform implements for the form: its window, the controls in it and its
// timers, as small steps. The shared code (forms.cpp) owns the rest: which control a
// layout's class makes, where each anchored control goes, what part of a frame
// travels to the screen, and holding the last frame across a resize.
//
// The rules every platform keeps:
//   - Every callback from the platform's own event code into the program (a paint,
//     a size, a tick, a click) runs inside Guarded, so that no exception crosses the
//     platform's frames.
//   - A new client size is told through Resized, and the platform moves no control
//     itself: the shared code moves the controls, then runs the form's resize
//     handler.
//   - A box (ShowMessage, an error report) runs an event loop of its own until it
//     closes, or (the browser) returns at once with the page inert behind it; either
//     way, while it is open the timers go on ticking and the window goes on being
//     sized and painted, and AfterOpenBoxes says when the boxes a piece of work
//     opened have closed. The resize guard and its retry after an image too large
//     for memory rely on it.
//   - The application's Run blocks until the main window closes, or (the browser)
//     hands the events to the page for as long as it is open and never returns; the
//     program's objects then live on.

#include "core/trect.h"

#include <functional>
#include <memory>
#include <string_view>

class TForm;
class TSurface;
struct TLayout;
struct TLayoutControl;

// One of the layout's controls in the window.
class TNativeControl {
public:
  virtual ~TNativeControl() = default;
  // Its place in the client area.
  virtual void Place(const TRect& Rect) = 0;
};

class TNativeEdit : public TNativeControl {
public:
  // The current text, valid until it changes.
  virtual std::u16string_view Text() const = 0;
};

class TNativeButton : public TNativeControl {
public:
  // Runs Handler when the button is pressed, by the mouse or the keyboard.
  virtual void SetOnClick(std::function<void()> Handler) = 0;
};

// A timer that runs its handler at every tick, never queueing a tick behind one still
// waiting.
class TNativeTimer {
public:
  virtual ~TNativeTimer() = default;
  virtual int Interval() const = 0;
};

class TNativeForm {
public:
  explicit TNativeForm(TForm& Owner) : owner(Owner) {}
  virtual ~TNativeForm() = default;
  TNativeForm(const TNativeForm&) = delete;
  TNativeForm& operator=(const TNativeForm&) = delete;

  // The client's size; minimised, that of the restored window.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // Shows the window as the program was asked to start: maximised, minimised or as it
  // is.
  virtual void Show() = 0;

  // The window, with the layout's client size (or outer size where it gives one),
  // caption, icon and font.
  virtual void MakeWindow(const TLayout& Layout) = 0;

  // A length of the layout in this window's pixels: the same, or scaled where the
  // platform's font on this screen is larger or smaller than the layout's.
  virtual int Scaled(int LayoutPixels) const = 0;

  // A control of the layout, in tab order, at Place; the form owns it.
  virtual TNativeEdit& MakeEdit(const TLayoutControl& Control, const TRect& Place) = 0;
  virtual TNativeButton& MakeButton(const TLayoutControl& Control, const TRect& Place) = 0;

  // A timer that the form owns and stops when it goes, or nullptr where the platform
  // has none to give.
  virtual TNativeTimer* MakeTimer(int Milliseconds, std::function<void()> Handler) = 0;

  // Copy, in the client's coordinates and perhaps reaching past it, shows something
  // new: the frame's pixels where they lie (FramePixels, FrameArea), the window's
  // background elsewhere, within the client. Whole when the frame moved or changed
  // its size, so that the system may paint the window's own way; otherwise only the
  // pixels of Copy changed.
  virtual void ShowFrame(const TRect& Copy, bool Whole) = 0;

protected:
  // The client has a new size: the shared code moves the controls, then runs the
  // resize handler.
  void Resized();
  // The layout's lengths scale differently now (Scaled changed): the controls are
  // placed again for the same client size.
  void Rescaled();

  // What a paint of the client copies: the pixels of the frame last drawn (or the one
  // held across a resize), nullptr where no frame is; and where they lie. A frame
  // whose image could not be had has a surface without pixels.
  TSurface* FramePixels() const;
  TRect FrameArea() const;

private:
  TForm& owner;
};

// The platform's form for Owner, with no window yet.
std::unique_ptr<TNativeForm> MakeNativeForm(TForm& Owner);
