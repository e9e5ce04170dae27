#pragma once

// The form on Windows: one top-level window of its own class, with the system's
// EDIT and BUTTON controls in it, and one window procedure that hands each message to
// a handler of its own.

#include "core/trect.h"
#include "platform/forms.h"
#include "platform/win32/controls.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

class TBitmap;
struct TLayout;
struct TLayoutControl;

class TNativeForm {
public:
  explicit TNativeForm(TForm& Owner) : owner(Owner) {}
  ~TNativeForm();
  TNativeForm(const TNativeForm&) = delete;
  TNativeForm& operator=(const TNativeForm&) = delete;

  HWND Handle() const { return handle; }
  // The client's size; minimised, that of the restored window.
  SIZE ClientSize() const;

  // Loading: the window, with the font and scale the layout asks for on this screen,
  // then one control, placed for the client size the window has now.
  void MakeWindow(const TLayout& Layout);
  std::unique_ptr<TObject> MakeControl(const TLayoutControl& Control);
  TNativeTimer& MakeTimer(int Milliseconds, std::function<void()> Handler);

  // The canvas: what it was last given, copied to the client area in part or whole.
  void Draw(int X, int Y, TBitmap& Graphic);
  void Hold();
  void ReleaseUnlessRemade();

  // Return within the form Form, from the message loop before the dialog manager
  // sees it, which would send IDOK: on a focused button it presses it once however
  // long the key is held, and in a field it does nothing (no button is the default).
  // True if the message was Return's and is taken.
  static bool TakeReturn(HWND Form, const MSG& Message);

private:
  static LRESULT CALLBACK WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L);
  LRESULT Dispatch(UINT Message, WPARAM W, LPARAM L);
  void OnSize(WPARAM Kind);
  void OnPaint();
  void OnTimer(UINT_PTR Id);
  void OnCommand(WPARAM W, LPARAM L);
  void OnActivate(WPARAM W);
  void OnDpiChanged(int Dpi, const RECT& Suggested);
  void OnDestroy();

  void MoveAnchored();
  // The font for a screen of Dpi dots per inch, given to every control, and the
  // places that its line height makes of the layout's.
  void TakeFontFor(int Dpi);
  int Scaled(int Pixels) const;
  void DropHeld();
  // Paints a part of the client area that the system asks for: the frame where it
  // lies, the window's background colour elsewhere.
  void Paint(HDC Target, const RECT& Area);

  TForm& owner;
  HWND handle = nullptr;
  HFONT font = nullptr;
  // The layout's line height, and the font's on this screen, which scale the places.
  int designedLineHeight = 1;
  int lineHeight = 1;
  // The layout's font and its client size, as it has them for its resolution.
  int layoutFontHeight = 0, layoutPixelsPerInch = 96;
  SIZE layoutSize{};
  SIZE designedSize{};
  int nextId = 100;

  // Every control, with its place in the layout and the edges it keeps to.
  struct Anchored {
    HWND control;
    TAnchors anchors;
    TRect layout;   // its place in the layout
    TRect designed; // that place scaled, in the client size the layout was made for
  };
  std::vector<Anchored> anchored;
  std::vector<std::unique_ptr<TNativeEdit>> edits;
  std::vector<std::unique_ptr<TNativeButton>> buttons;
  std::vector<std::unique_ptr<TNativeTimer>> timers;
  // The control that had the focus when the window was last left, if any.
  HWND lastFocus = nullptr;

  TBitmap* shown = nullptr;
  RECT shownArea{};
  HDC held = nullptr;
  HBITMAP heldPixels = nullptr;
  HGDIOBJ heldInitial = nullptr;
};
