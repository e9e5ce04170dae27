#pragma once

// The browser: the window is the page's viewport, the client a canvas over all of it
// in device pixels (so the cube keeps its pixel size at any devicePixelRatio), the
// controls the page's own <input> and <button> over it, placed in CSS pixels; the
// timer is the page's setInterval, the boxes modal <dialog>s.

#include "platform/native.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TWebEdit : public TNativeEdit {
public:
  TWebEdit(const std::string& Id, double Ratio) : id(Id), ratio(Ratio) {}
  void Place(const TRect& Rect) override;
  std::u16string_view Text() const override;
  void SetRatio(double Ratio) { ratio = Ratio; }

private:
  std::string id;
  double ratio;
  mutable std::u16string text; // the field's value when last asked
};

class TWebButton : public TNativeButton {
public:
  TWebButton(const std::string& Id, double Ratio) : id(Id), ratio(Ratio) {}
  void Place(const TRect& Rect) override;
  void SetOnClick(std::function<void()> Handler) override { onClick = std::move(Handler); }
  void SetRatio(double Ratio) { ratio = Ratio; }
  void Clicked();

private:
  std::string id;
  double ratio;
  std::function<void()> onClick;
};

class TWebTimer : public TNativeTimer {
public:
  TWebTimer(int Milliseconds, std::function<void()> Handler);
  ~TWebTimer() override;
  TWebTimer(const TWebTimer&) = delete;
  TWebTimer& operator=(const TWebTimer&) = delete;
  int Interval() const override { return interval; }

private:
  static void Tick(void* Timer);

  int interval;
  std::function<void()> onTick;
  long id;
};

class TWebForm : public TNativeForm {
public:
  using TNativeForm::TNativeForm;

  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  void Show() override;
  void MakeWindow(const TLayout& Layout) override;
  int Scaled(int LayoutPixels) const override;
  TNativeEdit& MakeEdit(const TLayoutControl& Control, const TRect& Place) override;
  TNativeButton& MakeButton(const TLayoutControl& Control, const TRect& Place) override;
  TNativeTimer* MakeTimer(int Milliseconds, std::function<void()> Handler) override;
  void ShowFrame(const TRect& Copy, bool Whole) override;

  // The page's viewport or its devicePixelRatio changed.
  void ViewportChanged();

private:
  // Reads the viewport's size in device pixels and sizes the canvas to it.
  void ReadViewport();

  int width = 0;
  int height = 0;
  double ratio = 1;
  int fontPixels = 11;             // the layout's, in CSS pixels
  std::vector<std::uint32_t> rgba; // the pixels of one copy, as the canvas takes them
  std::vector<std::unique_ptr<TWebEdit>> edits;
  std::vector<std::unique_ptr<TWebButton>> buttons;
  std::vector<std::unique_ptr<TWebTimer>> timers;
};
