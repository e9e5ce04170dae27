// The form on Windows: one top-level window of our own class with the system's EDIT
// and BUTTON controls in it, made from the layout resource TFORM1.

#include "platform/forms.h"

#include "platform/controls.h"
#include "platform/decimalseparator.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/layout.h"
#include "platform/win32/application.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr wchar_t FormClass[] = L"TForm1";
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int FirstControlId = 100;

const wchar_t* Wide(const std::u16string& Text)
{
  return reinterpret_cast<const wchar_t*>(Text.c_str());
}

std::string_view LayoutResource()
{
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, L"TFORM1", MAKEINTRESOURCEW(10)); // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data)
    throw std::runtime_error("The window's layout cannot be read");
  return {static_cast<const char*>(data), SizeofResource(module, found)};
}

void RegisterFormClass(WNDPROC Procedure)
{
  static const bool registered = [Procedure] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = Procedure;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hIcon = LoadIconW(c.hInstance, L"MAINICON");
    c.hIconSm = c.hIcon;
    c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    c.lpszClassName = FormClass;
    return RegisterClassExW(&c) != 0;
  }();
  if (!registered)
    throw std::runtime_error("The window class cannot be registered");
}

int ScreenPixelsPerInch()
{
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

HFONT LayoutFont(int PixelHeight)
{
  return CreateFontW(-PixelHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                     L"MS Sans Serif");
}

// The font's line height on the screen, or the layout's own where it cannot be had.
int LineHeight(HFONT Font, int Otherwise)
{
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, Font);
  TEXTMETRICW metrics{};
  const bool got = GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return got && metrics.tmHeight > 0 ? static_cast<int>(metrics.tmHeight) : Otherwise;
}

SIZE FrameSize()
{
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, FormStyle, FALSE, 0);
  return {r.right - r.left, r.bottom - r.top};
}

} // namespace

TForm::TForm() = default;

TForm::~TForm()
{
  timers.clear();
  if (handle) {
    if (ApplicationWindow() == handle)
      SetApplicationWindow(nullptr);
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    DestroyWindow(handle);
  }
  if (font)
    DeleteObject(font);
}

void TForm::LoadLayout()
{
  const TLayout layout = ReadLayout(LayoutResource());
  MakeWindow(layout);

  // The font is as large as the layout asks for on a screen of its resolution; where
  // its line height here differs from the layout's, the controls scale by the ratio.
  // The cube keeps its pixel size.
  int lineHeight = layout.TextHeight;
  if (layout.FontPixelHeight > 0) {
    font = LayoutFont(MulDiv(layout.FontPixelHeight, ScreenPixelsPerInch(), layout.PixelsPerInch));
    lineHeight = LineHeight(font, layout.TextHeight);
  }
  const auto scaled = [&](int Pixels) { return MulDiv(Pixels, lineHeight, layout.TextHeight); };
  designedSize = {scaled(layout.ClientWidth), scaled(layout.ClientHeight)};
  int id = FirstControlId;
  // Made in tab order, which is the order Tab follows among the system's controls.
  for (const TLayoutControl& c : layout.Controls)
    MakeControl(c, id++,
                RECT{scaled(c.Left), scaled(c.Top), scaled(c.Left + c.Width), scaled(c.Top + c.Height)});
  // The client this frame left may differ from the one the layout was made for.
  handledSize = ClientSize();
  MoveAnchored();
}

// The window itself. The system chooses where it opens; it opens with the layout's
// outer size, and the client is what this system's frame leaves of it.
void TForm::MakeWindow(const TLayout& Layout)
{
  RegisterFormClass(&TForm::WindowProc);
  const SIZE frame = FrameSize();
  const int width = Layout.OuterWidth > 0 ? Layout.OuterWidth : Layout.ClientWidth + frame.cx;
  const int height = Layout.OuterHeight > 0 ? Layout.OuterHeight : Layout.ClientHeight + frame.cy;
  // The form goes with the window's creation and is taken at WM_NCCREATE, so that
  // every message from then on reaches it.
  if (!CreateWindowExW(0, FormClass, Wide(Layout.Caption), FormStyle, CW_USEDEFAULT, CW_USEDEFAULT, width,
                       height, nullptr, nullptr, GetModuleHandleW(nullptr), this))
    throw std::runtime_error("The window cannot be created");
  SetApplicationWindow(handle);
}

// One of the layout's controls, at Place: the system's own EDIT or BUTTON.
void TForm::MakeControl(const TLayoutControl& C, int Id, const RECT& Place)
{
  const bool edit = C.ClassName == "TEdit";
  if (!edit && C.ClassName != "TButton")
    throw std::runtime_error("The window's layout names an unknown control");
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (edit ? ES_AUTOHSCROLL : BS_PUSHBUTTON);
  HWND control =
      CreateWindowExW(edit ? WS_EX_CLIENTEDGE : 0, edit ? L"EDIT" : L"BUTTON", Wide(C.Text), style,
                      Place.left, Place.top, Place.right - Place.left, Place.bottom - Place.top, handle,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), GetModuleHandleW(nullptr), nullptr);
  if (!control)
    throw std::runtime_error("The window's controls cannot be created");
  if (font)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (edit)
    SendMessageW(control, EM_LIMITTEXT, 0, 0); // no length limit
  std::unique_ptr<TControl> object;
  if (edit)
    object = std::make_unique<TEdit>(control);
  else
    object = std::make_unique<TButton>(control);
  components.emplace_back(C.Name, std::move(object));
  if (C.AnchorLeft || C.AnchorTop || C.AnchorRight || C.AnchorBottom)
    anchored.push_back({control,
                        {C.AnchorLeft, C.AnchorTop, C.AnchorRight, C.AnchorBottom},
                        {Place.left, Place.top, Place.right, Place.bottom}});
}

TTimer* TForm::CreateTimer(int Milliseconds, std::function<void()> Handler)
{
  const UINT_PTR id = timers.size() + 1;
  timers.push_back(std::unique_ptr<TTimer>(new TTimer(handle, id, Milliseconds, std::move(Handler))));
  return timers.back().get();
}

void TForm::SetOnResize(std::function<void()> Handler)
{
  handledSize = ClientSize();
  onResize = std::move(Handler);
}

SIZE TForm::ClientSize() const
{
  // Minimised, the client size reads as that of the restored window.
  if (IsIconic(handle)) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(handle, &placement);
    const SIZE frame = FrameSize();
    const RECT& r = placement.rcNormalPosition;
    return {std::max(r.right - r.left - frame.cx, 0L), std::max(r.bottom - r.top - frame.cy, 0L)};
  }
  RECT r{};
  GetClientRect(handle, &r);
  return {r.right - r.left, r.bottom - r.top};
}

LRESULT CALLBACK TForm::WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L)
{
  if (Message == WM_NCCREATE) {
    auto* made = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(L)->lpCreateParams);
    made->handle = Window;
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  // The few messages before WM_NCCREATE (WM_GETMINMAXINFO), and those after the form
  // has gone, are the system's alone.
  if (!form)
    return DefWindowProcW(Window, Message, W, L);
  // No exception may cross the system's frames: one that escapes is reported, and
  // the program goes on with its next message.
  try {
    return form->Dispatch(Message, W, L);
  } catch (const std::exception& e) {
    ReportException(e);
  } catch (...) {
    ReportUnknownException();
  }
  return 0;
}

LRESULT TForm::Dispatch(UINT Message, WPARAM W, LPARAM L)
{
  switch (Message) {
  case WM_SIZE:
    OnSize(W);
    return 0;
  case WM_ERASEBKGND:
    return 1; // WM_PAINT covers every pixel itself: no erase that could flash first
  case WM_PAINT:
    OnPaint();
    return 0;
  case WM_TIMER:
    OnTimer(W);
    return 0;
  case WM_COMMAND:
    OnCommand(W, L);
    return 0;
  case WM_ACTIVATE:
    OnActivate(W);
    return 0;
  case WM_SETTINGCHANGE:
    ReadDecimalSeparator();
    break;
  case WM_DESTROY:
    OnDestroy();
    return 0;
  }
  return DefWindowProcW(handle, Message, W, L);
}

void TForm::OnSize(WPARAM Kind)
{
  if (Kind == SIZE_MINIMIZED)
    return;
  MoveAnchored();
  if (!onResize)
    return;
  const SIZE now = ClientSize();
  if (now.cx == handledSize.cx && now.cy == handledSize.cy)
    return;
  RunResizeHandler();
}

void TForm::MoveAnchored()
{
  const SIZE now = ClientSize();
  const int dw = now.cx - designedSize.cx, dh = now.cy - designedSize.cy;
  for (const Anchored& a : anchored) {
    const TRect g = Anchor(a.designed, a.anchors, dw, dh);
    SetWindowPos(a.control, nullptr, g.Left, g.Top, g.Right - g.Left, g.Bottom - g.Top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TForm::RunResizeHandler()
{
  resizing.NewSize(
      [this] {
        handledSize = ClientSize();
        Canvas.Hold();
        Guarded(onResize);
        Canvas.ReleaseUnlessRemade();
      },
      [this] {
        const SIZE now = ClientSize();
        return now.cx != handledSize.cx || now.cy != handledSize.cy;
      });
}

void TForm::OnPaint()
{
  PAINTSTRUCT paint;
  if (HDC target = BeginPaint(handle, &paint)) {
    Canvas.Paint(target, paint.rcPaint);
    EndPaint(handle, &paint);
  }
}

void TForm::OnTimer(UINT_PTR Id)
{
  for (const auto& t : timers)
    if (t->id == Id)
      t->Tick();
}

void TForm::OnCommand(WPARAM W, LPARAM L)
{
  if (HIWORD(W) != BN_CLICKED || !L)
    return;
  for (const auto& [name, control] : components)
    if (control->Handle() == reinterpret_cast<HWND>(L))
      if (auto* button = dynamic_cast<TButton*>(control.get()))
        button->Click();
}

// Typing goes where the focus was when the window was left; the first time, into the
// first field, with its text selected so that what is typed replaces it.
void TForm::OnActivate(WPARAM W)
{
  if (LOWORD(W) == WA_INACTIVE) {
    const HWND focus = GetFocus();
    lastFocus = focus && IsChild(handle, focus) ? focus : nullptr;
    return;
  }
  if (lastFocus && IsWindow(lastFocus)) {
    SetFocus(lastFocus);
    return;
  }
  if (const HWND first = GetNextDlgTabItem(handle, nullptr, FALSE)) {
    SetFocus(first);
    if (SendMessageW(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
      SendMessageW(first, EM_SETSEL, 0, -1);
  }
}

void TForm::OnDestroy()
{
  timers.clear();
  if (ApplicationWindow() == handle) {
    SetApplicationWindow(nullptr);
    PostQuitMessage(0);
  }
  handle = nullptr;
}
