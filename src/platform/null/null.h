#pragma once

// The null platform: the window in memory, driven by the test that holds it. Its
// client is an image of what the screen would show; its controls hold their text and
// place; its timer ticks when the test says; its boxes are recorded and return,
// running the test's own steps as a box's event loop would run ticks and sizes.
// TApplication::Run shows the form and returns 0 at once: the test is the event loop.

#include "core/trect.h"
#include "platform/native.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The client's colour where no frame is, as the system's window background.
constexpr std::uint32_t NullBackground = 0xF0F0F0;

class TNullEdit : public TNativeEdit {
public:
  void Place(const TRect& Rect) override { place = Rect; }
  std::u16string_view Text() const override { return text; }
  // What the user typed.
  void SetText(std::u16string_view Text) { text = Text; }
  TRect Where() const { return place; }

private:
  std::u16string text;
  TRect place{};
};

class TNullButton : public TNativeButton {
public:
  void Place(const TRect& Rect) override { place = Rect; }
  void SetOnClick(std::function<void()> Handler) override { onClick = std::move(Handler); }
  // The user pressed it.
  void Click();
  TRect Where() const { return place; }

private:
  std::function<void()> onClick;
  TRect place{};
};

class TNullTimer : public TNativeTimer {
public:
  TNullTimer(int Milliseconds, std::function<void()> Handler)
      : interval(Milliseconds), onTick(std::move(Handler))
  {
  }
  int Interval() const override { return interval; }
  void Tick() { onTick(); }

private:
  int interval;
  std::function<void()> onTick;
};

class TNullForm : public TNativeForm {
public:
  using TNativeForm::TNativeForm;

  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  void Show() override;
  void MakeWindow(const TLayout& Layout) override;
  int Scaled(int LayoutPixels) const override { return LayoutPixels; }
  TNativeEdit& MakeEdit(const TLayoutControl& Control, const TRect& Place) override;
  TNativeButton& MakeButton(const TLayoutControl& Control, const TRect& Place) override;
  TNativeTimer* MakeTimer(int Milliseconds, std::function<void()> Handler) override;
  void ShowFrame(const TRect& Copy, bool Whole) override;

  // The user gave the window this client size.
  void Resize(int Width, int Height);
  // The system asks for all of the client to be painted.
  void Expose();

  bool Shown() const { return shown; }
  const std::u16string& Caption() const { return caption; }
  // What the client shows, row by row from the top, each pixel 0x00RRGGBB.
  const std::vector<std::uint32_t>& Screen() const { return screen; }
  // How many pixels the frames sent since the window was made.
  long long CopiedPixels() const { return copied; }

private:
  int width = 0;
  int height = 0;
  bool shown = false;
  std::u16string caption;
  std::vector<std::uint32_t> screen;
  long long copied = 0;
  std::vector<std::unique_ptr<TNullEdit>> edits;
  std::vector<std::unique_ptr<TNullButton>> buttons;
  std::vector<std::unique_ptr<TNullTimer>> timers;
};

// Each component's only kind on this platform.
TNullForm& NullOf(TNativeForm& Form);
TNullEdit& NullOf(TNativeEdit& Edit);
TNullButton& NullOf(TNativeButton& Button);
TNullTimer& NullOf(TNativeTimer& Timer);

// Each box shown, with its text, in order.
struct TNullBox {
  std::u16string Text;
  bool Error;
};
std::vector<TNullBox>& NullBoxes();
// Runs while each box is open.
void SetWhileBoxOpen(std::function<void()> Steps);
// Boxes from now on return at once and stay open, as the browser's do, until the
// test closes them, the last one first (false, as at first: each closes before it
// returns).
void SetNullBoxesStayOpen(bool Stay);
int NullOpenBoxes();
void CloseNullBox();

// The largest image the platform gives to the bitmaps made from now on, in bytes
// (1 GiB at first), and how many timers (a negative number for no limit, as at
// first).
void SetNullMemory(long long Bytes);
void SetNullTimers(int Count);
