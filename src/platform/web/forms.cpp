// The form in the browser: a canvas over the whole viewport, the layout's controls
// over it as the page's own elements, setInterval for the timer.

#include "platform/errors.h"
#include "platform/layout.h"
#include "platform/pixelsurface.h"
#include "platform/web/web.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>

namespace {

// The client's colour where no frame is, as a desktop window's background.
constexpr std::uint32_t Background = 0xF0F0F0;

// An image larger than this is refused, and said so, before wasm's memory runs out.
constexpr long long MaxImageBytes = 1LL << 29;

// The page's side. Lengths in CSS pixels unless named otherwise.

EM_JS(void, WebMakeClient, (const char16_t* Title, const char16_t* Description), {
  document.title = UTF16ToString(Title);
  var canvas = document.createElement('canvas');
  canvas.id = 'client';
  canvas.setAttribute('role', 'img');
  canvas.setAttribute('aria-label', UTF16ToString(Description));
  canvas.style.cssText = 'position:fixed;left:0;top:0;display:block';
  document.body.appendChild(canvas);
});

EM_JS(double, WebRatio, (), { return window.devicePixelRatio || 1; });

EM_JS(int, WebViewportWidth, (), { return Math.round(window.innerWidth * (window.devicePixelRatio || 1)); });

EM_JS(int, WebViewportHeight, (),
      { return Math.round(window.innerHeight * (window.devicePixelRatio || 1)); });

EM_JS(void, WebSizeClient, (int Width, int Height, double Ratio), {
  var canvas = document.getElementById('client');
  canvas.width = Width;
  canvas.height = Height;
  canvas.style.width = (Width / Ratio) + 'px';
  canvas.style.height = (Height / Ratio) + 'px';
});

EM_JS(void, WebWatchViewport, (TWebForm * Form), {
  window.addEventListener(
      'resize', function() { _CubewhirlViewportChanged(Form); });
});

// Pixels of Width x Height, four bytes each (red, green, blue, alpha), at (X, Y) in
// device pixels.
EM_JS(void, WebPutPixels, (const std::uint32_t* Pixels, int X, int Y, int Width, int Height), {
  var canvas = document.getElementById('client');
  var data = new Uint8ClampedArray(HEAPU8.buffer, Pixels, Width * Height * 4);
  canvas.getContext('2d').putImageData(new ImageData(data, Width, Height), X, Y);
});

EM_JS(void, WebMakeField, (const char* Id, const char16_t* Text, const char16_t* Label, int FontPixels), {
  var field = document.createElement('input');
  field.type = 'text';
  field.id = UTF8ToString(Id);
  field.value = UTF16ToString(Text);
  field.setAttribute('aria-label', UTF16ToString(Label));
  field.spellcheck = false;
  field.autocomplete = 'off';
  field.style.cssText =
      'position:fixed;box-sizing:border-box;margin:0;padding:0 2px;font:' + FontPixels + 'px sans-serif';
  document.body.appendChild(field);
});

EM_JS(void, WebMakeButton,
      (const char* Id, const char16_t* Text, const char16_t* Label, int FontPixels, TWebButton* Button), {
        var button = document.createElement('button');
        button.type = 'button';
        button.id = UTF8ToString(Id);
        button.textContent = UTF16ToString(Text);
        var label = UTF16ToString(Label);
        if (label)
          button.setAttribute('aria-label', label);
        button.style.cssText =
            'position:fixed;box-sizing:border-box;margin:0;padding:0;font:' + FontPixels + 'px sans-serif';
        button.addEventListener(
            'click', function() { _CubewhirlButtonClicked(Button); });
        document.body.appendChild(button);
      });

EM_JS(void, WebPlace, (const char* Id, double Left, double Top, double Width, double Height), {
  var style = document.getElementById(UTF8ToString(Id)).style;
  style.left = Left + 'px';
  style.top = Top + 'px';
  style.width = Width + 'px';
  style.height = Height + 'px';
});

EM_JS(int, WebFieldLength, (const char* Id),
      { return document.getElementById(UTF8ToString(Id)).value.length; });

EM_JS(void, WebFieldText, (const char* Id, char16_t* Out, int Units),
      { stringToUTF16(document.getElementById(UTF8ToString(Id)).value, Out, (Units + 1) * 2); });

EM_JS(void, WebFocusFirst, (), {
  var field = document.querySelector('input');
  if (field) {
    field.focus();
    field.select();
  }
});

void PlaceElement(const std::string& Id, const TRect& Rect, double Ratio)
{
  WebPlace(Id.c_str(), Rect.Left / Ratio, Rect.Top / Ratio, (Rect.Right - Rect.Left) / Ratio,
           (Rect.Bottom - Rect.Top) / Ratio);
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void CubewhirlViewportChanged(TWebForm* Form)
{
  Guarded([Form] { Form->ViewportChanged(); });
}

EMSCRIPTEN_KEEPALIVE void CubewhirlButtonClicked(TWebButton* Button)
{
  Guarded([Button] { Button->Clicked(); });
}

} // extern "C"

std::unique_ptr<TSurface> MakeSurface()
{
  return std::make_unique<TPixelSurface>(MaxImageBytes);
}

std::unique_ptr<TNativeForm> MakeNativeForm(TForm& Owner)
{
  return std::make_unique<TWebForm>(Owner);
}

void TWebEdit::Place(const TRect& Rect)
{
  PlaceElement(id, Rect, ratio);
}

std::u16string_view TWebEdit::Text() const
{
  const int units = WebFieldLength(id.c_str());
  text.assign(static_cast<std::size_t>(units) + 1, u'\0');
  WebFieldText(id.c_str(), text.data(), units);
  text.resize(static_cast<std::size_t>(units));
  return text;
}

void TWebButton::Place(const TRect& Rect)
{
  PlaceElement(id, Rect, ratio);
}

void TWebButton::Clicked()
{
  if (onClick)
    onClick();
}

TWebTimer::TWebTimer(int Milliseconds, std::function<void()> Handler)
    : interval(Milliseconds), onTick(std::move(Handler)),
      id(emscripten_set_interval(Tick, Milliseconds, this))
{
}

TWebTimer::~TWebTimer()
{
  emscripten_clear_interval(id);
}

void TWebTimer::Tick(void* Timer)
{
  Guarded([Timer] { static_cast<TWebTimer*>(Timer)->onTick(); });
}

void TWebForm::MakeWindow(const TLayout& Layout)
{
  WebMakeClient(Layout.Caption.c_str(), Layout.AccessibleDescription.c_str());
  fontPixels = Layout.FontPixelHeight > 0 ? Layout.FontPixelHeight : 11;
  ReadViewport();
  WebWatchViewport(this);
}

void TWebForm::ReadViewport()
{
  ratio = WebRatio();
  width = std::max(WebViewportWidth(), 0);
  height = std::max(WebViewportHeight(), 0);
  WebSizeClient(width, height, ratio);
}

int TWebForm::Scaled(int LayoutPixels) const
{
  return static_cast<int>(std::lround(LayoutPixels * ratio));
}

TNativeEdit& TWebForm::MakeEdit(const TLayoutControl& Control, const TRect& Place)
{
  edits.push_back(std::make_unique<TWebEdit>(Control.Name, ratio));
  WebMakeField(Control.Name.c_str(), Control.Text.c_str(), Control.AccessibleName.c_str(), fontPixels);
  edits.back()->Place(Place);
  return *edits.back();
}

TNativeButton& TWebForm::MakeButton(const TLayoutControl& Control, const TRect& Place)
{
  buttons.push_back(std::make_unique<TWebButton>(Control.Name, ratio));
  WebMakeButton(Control.Name.c_str(), Control.Text.c_str(), Control.AccessibleName.c_str(), fontPixels,
                buttons.back().get());
  buttons.back()->Place(Place);
  return *buttons.back();
}

TNativeTimer* TWebForm::MakeTimer(int Milliseconds, std::function<void()> Handler)
{
  timers.push_back(std::make_unique<TWebTimer>(Milliseconds, std::move(Handler)));
  return timers.back().get();
}

void TWebForm::Show()
{
  ShowFrame({0, 0, width, height}, true);
  WebFocusFirst();
}

void TWebForm::ViewportChanged()
{
  const double was = ratio;
  ReadViewport();
  if (ratio != was) {
    for (auto& e : edits)
      e->SetRatio(ratio);
    for (auto& b : buttons)
      b->SetRatio(ratio);
    Rescaled();
  }
  Resized();
  ShowFrame({0, 0, width, height}, true);
}

void TWebForm::ShowFrame(const TRect& Copy, bool)
{
  const TRect copy{std::max(Copy.Left, 0), std::max(Copy.Top, 0), std::min(Copy.Right, width),
                   std::min(Copy.Bottom, height)};
  if (copy.IsEmpty())
    return;
  const TFramePixels frame(FramePixels(), FrameArea(), Background);
  const int w = copy.Right - copy.Left, h = copy.Bottom - copy.Top;
  rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  std::uint32_t* out = rgba.data();
  for (int y = copy.Top; y < copy.Bottom; ++y)
    for (int x = copy.Left; x < copy.Right; ++x) {
      const std::uint32_t p = frame.At(x, y);
      // 0x00RRGGBB to the bytes red, green, blue, alpha.
      *out++ = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
  WebPutPixels(rgba.data(), copy.Left, copy.Top, w, h);
}
