#pragma once

// The window's layout resource, read alike on every platform: the window's client
// size, caption and font, and its controls with their places, anchors and texts, in
// tab order.

#include <string>
#include <string_view>
#include <vector>

struct TLayoutControl {
  std::string ClassName; // "TEdit", "TButton"
  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::u16string Text;
  bool AnchorLeft = false, AnchorTop = false, AnchorRight = false, AnchorBottom = false;
  // What screen readers are told of the control.
  std::u16string AccessibleName, AccessibleDescription;
};

struct TLayout {
  // The window's own name, which its class takes.
  std::string Name;
  // The client size the controls' places were made for.
  int ClientWidth = 0, ClientHeight = 0;
  // The window's own size, frame and caption included, where the layout gives it:
  // a window opens at it, and its client is what the system's frame leaves.
  int OuterWidth = 0, OuterHeight = 0;
  std::u16string Caption;
  std::u16string AccessibleDescription;
  int FontPixelHeight = 0;
  // The screen resolution and the font's line height that the layout was made for:
  // where the font's line height on this screen differs, the controls scale by it.
  int PixelsPerInch = 96;
  int TextHeight = 13;
  std::vector<TLayoutControl> Controls;
};

// The text of the layout resource of that name, as the platform's program carries
// it; raises std::runtime_error ("The window's layout cannot be read") where there
// is none.
std::string LayoutText(const char* Name);

// Reads the layout from its XML text; raises std::runtime_error ("The window's
// layout cannot be read") where it does not have the layout's shape.
TLayout ReadLayout(std::string_view Xml);
