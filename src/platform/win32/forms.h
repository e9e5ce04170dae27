#pragma once

// The form on Windows: one top-level window of its own class, with the system's
// EDIT and BUTTON controls in it, and one window procedure that hands each message to
// a handler of its own.

#include "core/trect.h"
#include "platform/native.h"
#include "platform/win32/controls.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

struct TLayout;
struct TLayoutControl;

class TWin32Form : public TNativeForm {
public:
  explicit TWin32Form(TForm& Owner) : TNativeForm(Owner) {}
  ~TWin32Form() override;

  HWND Handle() const { return handle; }
  // The client's size; minimised, that of the restored window.
  SIZE ClientSize() const;

  int ClientWidth() const override { return ClientSize().cx; }
  int ClientHeight() const override { return ClientSize().cy; }
  void Show() override;
  // The window, with the font and scale the layout asks for on this screen.
  void MakeWindow(const TLayout& Layout) override;
  int Scaled(int LayoutPixels) const override;
  TNativeEdit& MakeEdit(const TLayoutControl& Control, const TRect& Place) override;
  TNativeButton& MakeButton(const TLayoutControl& Control, const TRect& Place) override;
  TNativeTimer* MakeTimer(int Milliseconds, std::function<void()> Handler) override;
  void ShowFrame(const TRect& Copy, bool Whole) override;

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

  // One of the system's controls, in tab order, with the layout's text, name and
  // font.
  HWND MakeControl(const TLayoutControl& Control, const TRect& Place, bool Edit);
  // The font for a screen of Dpi dots per inch, given to every control, and the
  // scale that its line height makes of the layout's places.
  void TakeFontFor(int Dpi);
  // Paints a part of the client area that the system asks for: the frame where it
  // lies, the window's background colour elsewhere.
  void Paint(HDC Target, const RECT& Area);

  HWND handle = nullptr;
  HFONT font = nullptr;
  // The layout's line height, and the font's on this screen, which scale the places.
  int designedLineHeight = 1;
  int lineHeight = 1;
  // The layout's font, as it has it for its resolution.
  int layoutFontHeight = 0, layoutPixelsPerInch = 96;
  int nextId = 100;

  std::vector<std::unique_ptr<TWin32Edit>> edits;
  std::vector<std::unique_ptr<TWin32Button>> buttons;
  std::vector<std::unique_ptr<TWin32Timer>> timers;
  // The control that had the focus when the window was last left, if any.
  HWND lastFocus = nullptr;
};

// The first window made is the main one: boxes belong to it, and closing it ends
// the message loop. Its end is told with nullptr.
void SetApplicationWindow(HWND Window);
HWND ApplicationWindow();

// The form's window, for the tests that look at it.
HWND HandleOf(const TNativeForm& Form);
