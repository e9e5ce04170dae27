#include "platform/win32/forms.h"

#include "platform/decimalseparator.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/layout.h"
#include "platform/win32/accessibility.h"
#include "platform/win32/controls.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace {

constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

HWND mainWindow = nullptr;

const wchar_t* Wide(const std::u16string& Text)
{
  return reinterpret_cast<const wchar_t*>(Text.c_str());
}

std::wstring WideFromAscii(const std::string& Text)
{
  return std::wstring(Text.begin(), Text.end());
}

// A window class of that name, whose procedure is the form's own from the first
// message on; registered once.
void RegisterFormClass(const std::wstring& Name, WNDPROC Procedure)
{
  static std::set<std::wstring> registered;
  if (registered.count(Name))
    return;
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  // A device context of its own, so that a frame's copy to the window does not set one up
  // each time.
  c.style = CS_OWNDC;
  c.lpfnWndProc = Procedure;
  c.hInstance = GetModuleHandleW(nullptr);
  // Each size from its own image in the icon, not the large one shrunk.
  const auto icon = [&](int Width, int Height) {
    return static_cast<HICON>(LoadImageW(c.hInstance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(Width),
                                         GetSystemMetrics(Height), LR_DEFAULTCOLOR | LR_SHARED));
  };
  c.hIcon = icon(SM_CXICON, SM_CYICON);
  c.hIconSm = icon(SM_CXSMICON, SM_CYSMICON);
  c.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
  c.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  c.lpszClassName = Name.c_str();
  if (!RegisterClassExW(&c))
    throw std::runtime_error("The window class cannot be registered");
  registered.insert(Name);
}

// The resolution of the screen the window is on: its monitor's, where Windows (10
// and later) tells a per-monitor aware program, else the system's.
int ScreenPixelsPerInch(HWND Window)
{
  using DpiForWindow = UINT(WINAPI*)(HWND);
  static const auto forWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (forWindow && Window)
    if (const UINT dpi = forWindow(Window))
      return static_cast<int>(dpi);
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

std::string LayoutText(const char* Name)
{
  HMODULE module = GetModuleHandleW(nullptr);
  // Resource names are matched without regard to case.
  const std::wstring name = WideFromAscii(Name);
  HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10)); // RT_RCDATA
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data)
    throw std::runtime_error("The window's layout cannot be read");
  return {static_cast<const char*>(data), SizeofResource(module, found)};
}

void SetApplicationWindow(HWND Window)
{
  if (!mainWindow || !Window)
    mainWindow = Window;
}

HWND ApplicationWindow()
{
  return mainWindow;
}

std::unique_ptr<TNativeForm> MakeNativeForm(TForm& Owner)
{
  return std::make_unique<TWin32Form>(Owner);
}

HWND HandleOf(const TNativeForm& Form)
{
  return static_cast<const TWin32Form&>(Form).Handle();
}

// As the program was asked to start: the show command that the C runtime hands
// WinMain, from the process's start-up information.
void TWin32Form::Show()
{
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  ShowWindow(handle, startup.dwFlags & STARTF_USESHOWWINDOW ? startup.wShowWindow : SW_SHOWDEFAULT);
  UpdateWindow(handle);
}

TWin32Form::~TWin32Form()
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

// The window itself. The system chooses where it opens; it opens with the layout's
// outer size, and the client is what this system's frame leaves of it. The font is
// as large as the layout asks for on a screen of its resolution; where its line
// height here differs from the layout's, the controls scale by the ratio. The cube
// keeps its pixel size.
void TWin32Form::MakeWindow(const TLayout& Layout)
{
  const std::wstring className = WideFromAscii(Layout.Name);
  RegisterFormClass(className, &TWin32Form::WindowProc);
  const SIZE frame = FrameSize();
  const int width = Layout.OuterWidth > 0 ? Layout.OuterWidth : Layout.ClientWidth + frame.cx;
  const int height = Layout.OuterHeight > 0 ? Layout.OuterHeight : Layout.ClientHeight + frame.cy;
  // The form goes with the window's creation and is taken at WM_NCCREATE, so that
  // every message from then on reaches it.
  if (!CreateWindowExW(0, className.c_str(), Wide(Layout.Caption), FormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                       width, height, nullptr, nullptr, GetModuleHandleW(nullptr), this))
    throw std::runtime_error("The window cannot be created");
  SetApplicationWindow(handle);

  designedLineHeight = lineHeight = std::max(Layout.TextHeight, 1);
  layoutFontHeight = Layout.FontPixelHeight;
  layoutPixelsPerInch = Layout.PixelsPerInch > 0 ? Layout.PixelsPerInch : 96;
  TakeFontFor(ScreenPixelsPerInch(handle));
}

void TWin32Form::TakeFontFor(int Dpi)
{
  if (layoutFontHeight > 0) {
    HFONT made = LayoutFont(MulDiv(layoutFontHeight, Dpi, layoutPixelsPerInch));
    if (!made)
      throw EOutOfResources("The window's font cannot be made");
    for (const auto& e : edits)
      SendMessageW(e->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    for (const auto& b : buttons)
      SendMessageW(b->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(made), TRUE);
    if (font)
      DeleteObject(font);
    font = made;
    lineHeight = LineHeight(font, designedLineHeight);
  }
}

// Moved to a screen of another resolution (or its scale changed): the font and the
// controls as they would have opened there, in the rectangle Windows suggests. The
// cube keeps its size in pixels.
void TWin32Form::OnDpiChanged(int Dpi, const RECT& Suggested)
{
  TakeFontFor(Dpi);
  SetWindowPos(handle, nullptr, Suggested.left, Suggested.top, Suggested.right - Suggested.left,
               Suggested.bottom - Suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  // Where the size stays the same, no WM_SIZE moves them.
  Rescaled();
}

int TWin32Form::Scaled(int Pixels) const
{
  return MulDiv(Pixels, lineHeight, designedLineHeight);
}

// One of the layout's controls: the system's own EDIT or BUTTON. Made in tab order,
// which is the order Tab follows among the system's controls.
HWND TWin32Form::MakeControl(const TLayoutControl& C, const TRect& Place, bool Edit)
{
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (Edit ? ES_AUTOHSCROLL : BS_PUSHBUTTON);
  HWND control = CreateWindowExW(Edit ? WS_EX_CLIENTEDGE : 0, Edit ? L"EDIT" : L"BUTTON", Wide(C.Text), style,
                                 Place.Left, Place.Top, Place.Right - Place.Left, Place.Bottom - Place.Top,
                                 handle, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)),
                                 GetModuleHandleW(nullptr), nullptr);
  if (!control)
    throw std::runtime_error("The window's controls cannot be created");
  if (font)
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  GiveAccessibleName(control, C.AccessibleName, C.AccessibleDescription);
  return control;
}

TNativeEdit& TWin32Form::MakeEdit(const TLayoutControl& C, const TRect& Place)
{
  HWND control = MakeControl(C, Place, true);
  SendMessageW(control, EM_LIMITTEXT, 0, 0); // no length limit
  edits.push_back(std::make_unique<TWin32Edit>(control));
  return *edits.back();
}

TNativeButton& TWin32Form::MakeButton(const TLayoutControl& C, const TRect& Place)
{
  buttons.push_back(std::make_unique<TWin32Button>(MakeControl(C, Place, false)));
  return *buttons.back();
}

TNativeTimer* TWin32Form::MakeTimer(int Milliseconds, std::function<void()> Handler)
{
  const UINT_PTR id = timers.size() + 1;
  auto timer = std::make_unique<TWin32Timer>(handle, id, Milliseconds, std::move(Handler));
  if (!timer->Running())
    return nullptr;
  timers.push_back(std::move(timer));
  return timers.back().get();
}

SIZE TWin32Form::ClientSize() const
{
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

LRESULT CALLBACK TWin32Form::WindowProc(HWND Window, UINT Message, WPARAM W, LPARAM L)
{
  if (Message == WM_NCCREATE) {
    auto* made = static_cast<TWin32Form*>(reinterpret_cast<CREATESTRUCTW*>(L)->lpCreateParams);
    made->handle = Window;
    SetWindowLongPtrW(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* form = reinterpret_cast<TWin32Form*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
  // The few messages before WM_NCCREATE (WM_GETMINMAXINFO), and those after the form
  // has gone, are the system's alone.
  if (!form)
    return DefWindowProcW(Window, Message, W, L);
  // No exception may cross the system's frames: one that escapes is reported, and
  // the program goes on with its next message.
  LRESULT result = 0;
  Guarded([&] { result = form->Dispatch(Message, W, L); });
  return result;
}

LRESULT TWin32Form::Dispatch(UINT Message, WPARAM W, LPARAM L)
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
  case WM_DPICHANGED:
    OnDpiChanged(HIWORD(W), *reinterpret_cast<const RECT*>(L));
    return 0;
  case WM_DESTROY:
    OnDestroy();
    return 0;
  }
  return DefWindowProcW(handle, Message, W, L);
}

void TWin32Form::OnSize(WPARAM Kind)
{
  if (Kind == SIZE_MINIMIZED)
    return;
  Resized();
}

void TWin32Form::OnPaint()
{
  PAINTSTRUCT paint;
  if (HDC target = BeginPaint(handle, &paint)) {
    Paint(target, paint.rcPaint);
    EndPaint(handle, &paint);
  }
}

void TWin32Form::OnTimer(UINT_PTR Id)
{
  for (const auto& t : timers)
    if (t->Id() == Id)
      t->Tick();
}

bool TWin32Form::TakeReturn(HWND Form, const MSG& Message)
{
  const bool key = Message.message == WM_KEYDOWN || Message.message == WM_KEYUP || Message.message == WM_CHAR;
  if (!key || Message.wParam != VK_RETURN || GetAncestor(Message.hwnd, GA_ROOT) != Form)
    return false;
  const auto* form = reinterpret_cast<const TWin32Form*>(GetWindowLongPtrW(Form, GWLP_USERDATA));
  const bool repeated = Message.lParam & (1L << 30); // the key was already down
  if (form && Message.message == WM_KEYDOWN && !repeated)
    for (const auto& b : form->buttons)
      if (b->Handle() == Message.hwnd)
        // As a click: the button's own notification, through the window procedure.
        SendMessageW(b->Handle(), BM_CLICK, 0, 0);
  return true;
}

void TWin32Form::OnCommand(WPARAM W, LPARAM L)
{
  if (HIWORD(W) != BN_CLICKED || !L)
    return;
  for (const auto& b : buttons)
    if (b->Handle() == reinterpret_cast<HWND>(L))
      b->Click();
}

// Typing goes where the focus was when the window was left; the first time, into the
// first field, with its text selected so that what is typed replaces it.
void TWin32Form::OnActivate(WPARAM W)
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

void TWin32Form::OnDestroy()
{
  for (const auto& t : timers)
    t->Kill();
  if (ApplicationWindow() == handle) {
    SetApplicationWindow(nullptr);
    PostQuitMessage(0);
  }
  handle = nullptr;
}
