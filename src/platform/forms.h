#pragma once

// The form: a top-level window whose client area shows a bitmap drawn onto its
// canvas, with controls anchored to its edges as the layout stores them. The window
// code uses LoadLayout, Component, CreateTimer, SetOnResize, ClientWidth and
// ClientHeight, and Canvas.Draw; the platform's own window (native.h) is behind it.

#include "core/trect.h"
#include "platform/controls.h"
#include "platform/native.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TBitmap;
class TForm;
class TSurface;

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
  // A new size: Handle runs now, or after the run that is going on (until the boxes
  // it opened are closed), again for as long as new sizes came during one and Changed
  // says the size differs from the one handled.
  void NewSize(std::function<void()> Handle, std::function<bool()> Changed);

private:
  bool running = false;
  bool waiting = false;
};

// The window's canvas: the image drawn on it is what the client area shows.
class TWindowCanvas {
public:
  // Copies Graphic with its top-left corner at (X, Y), clipped to the client area;
  // the controls are never painted over. An empty bitmap copies nothing. Only what
  // changed since the previous copy travels, so the window shows exactly what a
  // full copy would.
  void Draw(int X, int Y, TBitmap& Graphic);

  // What the last Draw sent to the screen, in the client's coordinates; the window
  // shows the part of it that lies in the client.
  TRect LastCopy() const { return lastCopy; }

private:
  friend class TForm;
  friend class TNativeForm;
  explicit TWindowCanvas(TForm& Owner);
  ~TWindowCanvas();
  TWindowCanvas(const TWindowCanvas&) = delete;
  TWindowCanvas& operator=(const TWindowCanvas&) = delete;

  // Around a resize, which remakes the bitmap: the window goes on showing the frame
  // it was last sent, where it was, until the next Draw sends a whole new one.
  void Hold();
  void ReleaseUnlessRemade();
  TSurface* Pixels() const;

  TForm& form;
  TBitmap* shown = nullptr;
  TRect shownArea{};
  TRect lastCopy{};
  std::unique_ptr<TSurface> held;
};

class TForm : public TObject {
public:
  TForm();
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  int ClientWidth() const;
  int ClientHeight() const;

  // Shows the window as the program was asked to start: maximised, minimised or as
  // it is.
  void Show();

  // A timer that the form owns and stops when it goes. Raises EOutOfResources
  // ("Not enough timers available") when the platform has none to give.
  TTimer* CreateTimer(int Milliseconds, std::function<void()> Handler);

  TWindowCanvas Canvas{*this};

  TNativeForm& Native() const { return *native; }

protected:
  // Makes the window and its controls from the layout resource of that name: the
  // client size, caption and font, each control's place, anchors, text and tab order.
  void LoadLayout(const char* Name);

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
  friend class TNativeForm;
  friend class TWindowCanvas;

  // Told by the native form: the client has a new size, or the layout's lengths a new
  // scale.
  void Resized();
  void PlaceControls();

  std::unique_ptr<TNativeForm> native;
  // Each control with its place in the layout, the layout's client size, and the
  // edges it keeps to.
  struct Anchored {
    TNativeControl* control;
    TRect layout;
    TAnchors anchors;
  };
  std::vector<Anchored> anchored;
  int layoutWidth = 0;
  int layoutHeight = 0;
  TRect PlaceOf(const Anchored& Control) const;
  std::vector<std::pair<std::string, std::unique_ptr<TObject>>> components;
  std::vector<std::unique_ptr<TTimer>> timers;
  std::function<void()> onResize;
  int handledWidth = 0;
  int handledHeight = 0;
  TResizeGuard resizing;
};
