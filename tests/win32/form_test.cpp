// The main window as the Windows program makes it, looked at through the system's own
// calls: the layout, font, tab order and icon, the timer, resizing and minimising,
// and the decimal symbol read again when the system announces a change.

#include "core/strtofloat.h"
#include "main.h"
#include "scene.h"
#include "platform/application.h"
#include "platform/win32/application.h"
#include "platform/win32/controls.h"
#include "platform/win32/forms.h"

#include "platform/errors.h"

#include <gtest/gtest.h>

#include <oleacc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

RECT PlaceInClient(HWND Control)
{
  RECT r{};
  GetWindowRect(Control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(Control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::wstring TextOf(HWND Window)
{
  wchar_t text[64] = {};
  GetWindowTextW(Window, text, 64);
  return text;
}

// A message box of this process as the user sees it, answered with OK.
struct SeenBox {
  bool seen = false;
  std::wstring caption, text;
  bool icon = false;
};

// Watches, on a thread of its own, for the next message box, reads it and presses
// OK; until told to stop.
class BoxAnswerer {
public:
  BoxAnswerer()
      : watcher([this] {
          while (!stop) {
            if (HWND found = FindWindowW(L"#32770", nullptr); found && IsWindowVisible(found)) {
              Read(found);
              PostMessageW(found, WM_COMMAND, IDOK, 0);
              return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        })
  {
  }

  SeenBox Stop()
  {
    stop = true;
    watcher.join();
    return box;
  }

private:
  void Read(HWND Box)
  {
    box.seen = true;
    box.caption = TextOf(Box);
    EnumChildWindows(Box, &ReadChild, reinterpret_cast<LPARAM>(&box));
  }

  static BOOL CALLBACK ReadChild(HWND Child, LPARAM Seen)
  {
    auto& b = *reinterpret_cast<SeenBox*>(Seen);
    wchar_t name[16] = {};
    GetClassNameW(Child, name, 16);
    if (std::wstring(name) == L"Static") {
      // The box's template has an icon place whether or not it shows one.
      if ((GetWindowLongW(Child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
        b.icon = b.icon || (IsWindowVisible(Child) && SendMessageW(Child, STM_GETICON, 0, 0) != 0);
      else if (const std::wstring t = TextOf(Child); !t.empty())
        b.text = t;
    }
    return TRUE;
  }

  SeenBox box;
  std::atomic<bool> stop{false};
  std::thread watcher;
};

class Form : public testing::Test {
protected:
  Form()
  {
    InitApplication();
    form = std::make_unique<TForm1>();
  }
  ~Form() override
  {
    form.reset();
    // The main window's end asked the message loop to end; no later box's own loop
    // may take that for itself.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  // Sets the client size as the user would by dragging the frame.
  void SetClientSize(int Width, int Height)
  {
    RECT r{0, 0, Width, Height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(HandleOf(form->Native()), GWL_STYLE)), FALSE, 0);
    SetWindowPos(HandleOf(form->Native()), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
  }

  std::unique_ptr<TForm1> form;
};

// The window opens at the layout's outer size, 691 x 480; its client is what this
// system's frame leaves, and the image, the centre and the controls anchored to the
// right edge follow that client (below, on a screen of any resolution).
TEST_F(Form, OpensAtTheLayoutsOuterSizeWithTheClientItsFrameLeaves)
{
  RECT outer{};
  GetWindowRect(HandleOf(form->Native()), &outer);
  EXPECT_EQ(outer.right - outer.left, 691);
  EXPECT_EQ(outer.bottom - outer.top, 480);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(HandleOf(form->Native()), GWL_STYLE)), FALSE,
                     0);
  const int width = 691 - (frame.right - frame.left), height = 480 - (frame.bottom - frame.top);
  EXPECT_EQ(form->ClientWidth(), width);
  EXPECT_EQ(form->ClientHeight(), height);
  EXPECT_EQ(BackBuffer->Width(), width);
  EXPECT_EQ(BackBuffer->Height(), height);
  EXPECT_EQ(CenterX, static_cast<float>(width) / 2);
  EXPECT_EQ(CenterY, static_cast<float>(height) / 2);
}

// The layout was made for 96 dots per inch and a line height of 13 pixels. Its font
// is 11 pixels high on such a screen and as large on one of Dpi; the controls scale
// by the ratio of its line height there to 13, and stay anchored top right. The
// cube keeps its pixel size.
void ExpectLaidOutFor(TForm1& Form, int Dpi)
{
  const auto font = reinterpret_cast<HFONT>(SendMessageW(HandleOf(Form.Edit1->Native()), WM_GETFONT, 0, 0));
  LOGFONTW asked{};
  ASSERT_TRUE(GetObjectW(font, sizeof asked, &asked));
  EXPECT_EQ(asked.lfHeight, -MulDiv(11, Dpi, 96));
  const HDC screen = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRICW metrics{};
  const bool measured = GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  ASSERT_TRUE(measured);
  if (const char* expected = std::getenv("EXPECTED_LINE_HEIGHT"); expected && Dpi == 96) {
    EXPECT_EQ(metrics.tmHeight, std::atoi(expected)) << "the font's line height";
  }
  const auto scaled = [&](int Pixels) { return MulDiv(Pixels, static_cast<int>(metrics.tmHeight), 13); };

  const int right = Form.ClientWidth() - scaled(683);
  for (TEdit* field : {Form.Edit1, Form.Edit2, Form.Edit3}) {
    const RECT edit = PlaceInClient(HandleOf(field->Native()));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(HandleOf(field->Native()), WM_GETFONT, 0, 0)), font);
    EXPECT_EQ(edit.left, right + scaled(619));
    EXPECT_EQ(edit.right, right + scaled(668));
  }
  const RECT edit = PlaceInClient(HandleOf(Form.Edit1->Native()));
  EXPECT_EQ(edit.top, scaled(8));
  EXPECT_EQ(edit.bottom, scaled(29));
  EXPECT_EQ(PlaceInClient(HandleOf(Form.Edit3->Native())).top, scaled(56));
  const RECT set = PlaceInClient(HandleOf(Form.Button1->Native()));
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(HandleOf(Form.Button1->Native()), WM_GETFONT, 0, 0)), font);
  EXPECT_EQ(set.left, right + scaled(595));
  EXPECT_EQ(set.top, scaled(88));
  EXPECT_EQ(set.bottom, scaled(113));
  EXPECT_GE(set.left, 0);

  EXPECT_EQ(BackBuffer->Width(), Form.ClientWidth());
  EXPECT_EQ(BackBuffer->Height(), Form.ClientHeight());
}

TEST_F(Form, TheFontIsTheLayoutsOnThisScreenAndTheControlsFollowItsLineHeight)
{
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (const char* expected = std::getenv("EXPECTED_DPI")) {
    EXPECT_EQ(dpi, std::atoi(expected)) << "the screen's resolution";
  }
  ExpectLaidOutFor(*form, dpi);
}

// Moved to a monitor of another scale, and back: the font and the places as the
// window would have opened there, in the rectangle that Windows suggests. The
// manifest asks for it, per monitor.
TEST_F(Form, AnotherMonitorsResolutionRemakesTheFontAndThePlaces)
{
  HRSRC manifest = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)); // RT_MANIFEST
  ASSERT_NE(manifest, nullptr);
  const std::string text(static_cast<const char*>(LockResource(LoadResource(nullptr, manifest))),
                         SizeofResource(nullptr, manifest));
  EXPECT_NE(text.find(">PerMonitorV2, PerMonitor<"), std::string::npos);

  const HWND window = HandleOf(form->Native());
  for (const int dpi : {144, 96, 120, 96}) {
    SCOPED_TRACE(dpi);
    RECT suggested{};
    GetWindowRect(window, &suggested);
    suggested.right = suggested.left + MulDiv(691, dpi, 96);
    suggested.bottom = suggested.top + MulDiv(480, dpi, 96);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&now, &suggested)) << now.right - now.left << " x " << now.bottom - now.top;
    ExpectLaidOutFor(*form, dpi);
  }
}

TEST_F(Form, HasTheLayoutsCaptionControlsAndTabOrder)
{
  const int dw = form->ClientWidth() - 683;
  EXPECT_EQ(TextOf(HandleOf(form->Native())), L"Cubewhirl");
  struct Row {
    HWND control;
    RECT place;
    const wchar_t* text;
  };
  const Row rows[] = {{HandleOf(form->Edit1->Native()), {619 + dw, 8, 668 + dw, 29}, L"0,01"},
                      {HandleOf(form->Edit2->Native()), {619 + dw, 32, 668 + dw, 53}, L"0,01"},
                      {HandleOf(form->Edit3->Native()), {619 + dw, 56, 668 + dw, 77}, L"0,01"},
                      {HandleOf(form->Button1->Native()), {595 + dw, 88, 670 + dw, 113}, L"SET"}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(i);
    const RECT place = PlaceInClient(r.control);
    EXPECT_TRUE(EqualRect(&place, &r.place))
        << place.left << "," << place.top << "," << place.right << "," << place.bottom;
    EXPECT_EQ(TextOf(r.control), r.text);
    // The window's font: 11 pixels high.
    LOGFONTW font{};
    ASSERT_TRUE(
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(r.control, WM_GETFONT, 0, 0)), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -11);
    // Tab goes on to the next one, and from SET back to the first field.
    const HWND next = rows[(i + 1) % std::size(rows)].control;
    EXPECT_EQ(GetNextDlgTabItem(HandleOf(form->Native()), r.control, FALSE), next);
  }
  // SET is no default button: Enter in a field does not press it.
  EXPECT_FALSE(GetWindowLongW(HandleOf(form->Button1->Native()), GWL_STYLE) & BS_DEFPUSHBUTTON);
  EXPECT_EQ(form->Timer1->Interval(), 10);
}

// What a screen reader asks through MSAA (and UI Automation's proxy): each control's
// name and description are the layout's, a field's role and value still the
// system's. (Wine's object for a button is a plain client's, so its role is not
// asked.)
TEST_F(Form, ScreenReadersHearTheLayoutsNamesAndDescriptions)
{
  struct Row {
    HWND control;
    const wchar_t* name;
    const wchar_t* description;
    LONG role; // 0: not asked
    const wchar_t* value;
  };
  const Row rows[] = {
      {HandleOf(form->Edit1->Native()), L"Rotation speed about X",
       L"How far the cube turns about the X axis at every tick, in radians per tick. Press SET to apply.",
       ROLE_SYSTEM_TEXT, L"0,01"},
      {HandleOf(form->Edit2->Native()), L"Rotation speed about Y",
       L"How far the cube turns about the Y axis at every tick, in radians per tick. Press SET to apply.",
       ROLE_SYSTEM_TEXT, L"0,01"},
      {HandleOf(form->Edit3->Native()), L"Rotation speed about Z",
       L"How far the cube turns about the Z axis at every tick, in radians per tick. Press SET to apply.",
       ROLE_SYSTEM_TEXT, L"0,01"},
      {HandleOf(form->Button1->Native()), L"SET",
       L"Applies the three rotation speeds typed in the fields above.", 0, nullptr}};
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  // One of the object's texts, asked with Ask.
  const auto text = [](auto Ask) {
    BSTR got = nullptr;
    const HRESULT result = Ask(&got);
    std::wstring answer = result == S_OK && got ? std::wstring(got) : L"(none)";
    SysFreeString(got);
    return answer;
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    IAccessible* object = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(r.control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                         reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(text([&](BSTR* Out) { return object->get_accName(self, Out); }), r.name);
    EXPECT_EQ(text([&](BSTR* Out) { return object->get_accDescription(self, Out); }), r.description);
    VARIANT role{};
    if (r.role) {
      ASSERT_EQ(object->get_accRole(self, &role), S_OK);
      EXPECT_EQ(role.lVal, r.role);
    }
    if (r.value) {
      EXPECT_EQ(text([&](BSTR* Out) { return object->get_accValue(self, Out); }), r.value);
    }
    object->Release();
  }
}

// The icon: the 32 x 32 image in 16 colours first, then 16, 32 and 48 pixels in full
// colour, for the taskbar, the title bar and Explorer at any size.
TEST_F(Form, CarriesTheIconAt16To48PixelsBesideThe16ColourImage)
{
  HRSRC group = FindResourceW(nullptr, L"MAINICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, group)));
  ASSERT_NE(dir, nullptr);
  ASSERT_EQ(dir[4] | dir[5] << 8, 4) << "images";
  struct Image {
    int size, colours, bits;
  };
  const Image images[] = {{32, 16, 4}, {16, 0, 32}, {32, 0, 32}, {48, 0, 32}};
  for (std::size_t i = 0; i < std::size(images); ++i) {
    const BYTE* entry = dir + 6 + 14 * i; // GRPICONDIRENTRY
    SCOPED_TRACE(i);
    EXPECT_EQ(entry[0], images[i].size); // width
    EXPECT_EQ(entry[1], images[i].size); // height
    EXPECT_EQ(entry[2], images[i].colours);
    EXPECT_EQ(entry[6] | entry[7] << 8, images[i].bits);
  }
  // The window's icons at the system's two sizes, each from an image of its size.
  const auto width = [](LONG_PTR Icon) {
    ICONINFO info{};
    if (!GetIconInfo(reinterpret_cast<HICON>(Icon), &info))
      return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return static_cast<int>(bitmap.bmWidth);
  };
  EXPECT_EQ(width(GetClassLongPtrW(HandleOf(form->Native()), GCLP_HICON)), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(width(GetClassLongPtrW(HandleOf(form->Native()), GCLP_HICONSM)), GetSystemMetrics(SM_CXSMICON));
}

// What Explorer's Details tab shows: the product, what it is, its version, the
// copyright and the licence.
TEST(Version, NamesTheProductItsVersionCopyrightAndLicence)
{
  wchar_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, info.data()));
  const auto value = [&](const wchar_t* Name) {
    void* text = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + Name;
    return VerQueryValueW(info.data(), key.c_str(), &text, &length) && length > 0
               ? std::wstring(static_cast<const wchar_t*>(text))
               : std::wstring();
  };
  EXPECT_EQ(value(L"ProductName"), L"Cubewhirl");
  EXPECT_EQ(value(L"ProductVersion"), L"" CUBEWHIRL_VERSION_W);
  EXPECT_EQ(value(L"FileVersion"), L"" CUBEWHIRL_VERSION_W);
  // What Task Manager shows as the process's name.
  EXPECT_EQ(value(L"FileDescription"), L"Cubewhirl");
  EXPECT_NE(value(L"LegalCopyright").find(L"The Cubewhirl developers"), std::wstring::npos);
  EXPECT_NE(value(L"LegalCopyright").find(L"MIT licence"), std::wstring::npos);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, (CUBEWHIRL_VERSION_MAJOR << 16) | CUBEWHIRL_VERSION_MINOR);
}

TEST_F(Form, AResizeMovesTheControlsThenFitsTheImageAndTheCentre)
{
  SetClientSize(1001, 700);
  EXPECT_EQ(BackBuffer->Width(), 1001);
  EXPECT_EQ(BackBuffer->Height(), 700);
  EXPECT_EQ(CenterX, 500.5f);
  EXPECT_EQ(CenterY, 350.0f);
  EXPECT_EQ(PlaceInClient(HandleOf(form->Edit1->Native())).left, 1001 - 683 + 619);
  EXPECT_EQ(PlaceInClient(HandleOf(form->Button1->Native())).top, 88);

  // Minimised, the client size reads as the restored window's, and nothing changes.
  ShowWindow(HandleOf(form->Native()), SW_MINIMIZE);
  EXPECT_EQ(form->ClientWidth(), 1001);
  EXPECT_EQ(BackBuffer->Width(), 1001);
  EXPECT_EQ(CenterX, 500.5f);
  ShowWindow(HandleOf(form->Native()), SW_RESTORE);
  EXPECT_EQ(BackBuffer->Width(), 1001);
}

// Until the next tick draws at the new size, the window shows the last frame where
// it was, and what the resize uncovered in the window's background colour.
TEST_F(Form, AResizeKeepsTheLastFrameUntilTheNextTick)
{
  ShowWindow(HandleOf(form->Native()), SW_SHOWNORMAL);
  form->Timer1Timer(form->Timer1);
  SetClientSize(1001, 700);
  InvalidateRect(HandleOf(form->Native()), nullptr, FALSE);
  UpdateWindow(HandleOf(form->Native()));
  HDC dc = GetDC(HandleOf(form->Native()));
  const COLORREF outline = GetPixel(dc, 242, 223), face = GetPixel(dc, 341, 223),
                 uncovered = GetPixel(dc, 900, 600);
  ReleaseDC(HandleOf(form->Native()), dc);
  EXPECT_EQ(outline, RGB(255, 255, 255));
  EXPECT_EQ(face, RGB(0, 128, 0));
  EXPECT_EQ(uncovered, GetSysColor(COLOR_BTNFACE));

  // The next tick draws at the new size, centred.
  form->Timer1Timer(form->Timer1);
  dc = GetDC(HandleOf(form->Native()));
  EXPECT_EQ(GetPixel(dc, 400, 350), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 242, 223), RGB(0, 0, 0));
  ReleaseDC(HandleOf(form->Native()), dc);
}

TEST_F(Form, ReadsTheDecimalSymbolAgainWhenTheSystemAnnouncesAChange)
{
  wchar_t saved[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
  for (const wchar_t* symbol : {L",", L"."}) {
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol));
    SendMessageW(HandleOf(form->Native()), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(DecimalSeparator, static_cast<char16_t>(symbol[0]));
  }
  // SET with the defaults under a comma.
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
  SendMessageW(HandleOf(form->Native()), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  SpeedX = SpeedY = SpeedZ = 0;
  SendMessageW(HandleOf(form->Button1->Native()), BM_CLICK, 0, 0);
  EXPECT_EQ(SpeedX, 0.01f);
  EXPECT_EQ(SpeedY, 0.01f);
  EXPECT_EQ(SpeedZ, 0.01f);
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
  SpeedX = SpeedY = SpeedZ = 0;
}

TEST_F(Form, SetReadsTheFieldsInTurnAndAnswersABadOneWithOneBoxWithoutIcon)
{
  struct Row {
    const char* name;
    const wchar_t* texts[3];
    float x, y, z; // the speeds after SET, from 1, 2, 3
    bool box;
  };
  const Row rows[] = {
      {"AllValid", {L"0.5", L"-0.25", L" 1e-3 "}, 0.5f, -0.25f, 0.001f, false},
      {"SecondInvalid", {L"0.5", L"x", L"0.25"}, 0.5f, 2, 3, true},
      {"FirstEmpty", {L"", L"0.5", L"0.25"}, 1, 2, 3, true},
      {"TooLargeForAFloat", {L"1E39", L"0.5", L"0.25"}, 1, 2, 3, true},
      {"CommaUnderAPoint", {L"0,01", L"0.5", L"0.25"}, 1, 2, 3, true},
  };
  DecimalSeparator = u'.';
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SpeedX = 1;
    SpeedY = 2;
    SpeedZ = 3;
    SetWindowTextW(HandleOf(form->Edit1->Native()), r.texts[0]);
    SetWindowTextW(HandleOf(form->Edit2->Native()), r.texts[1]);
    SetWindowTextW(HandleOf(form->Edit3->Native()), r.texts[2]);
    BoxAnswerer answerer;
    SendMessageW(HandleOf(form->Button1->Native()), BM_CLICK, 0, 0);
    const SeenBox box = answerer.Stop();
    EXPECT_EQ(SpeedX, r.x);
    EXPECT_EQ(SpeedY, r.y);
    EXPECT_EQ(SpeedZ, r.z);
    EXPECT_EQ(box.seen, r.box);
    if (r.box) {
      EXPECT_EQ(box.text, L"Enter a valid number.");
      EXPECT_EQ(box.caption, std::wstring(ApplicationTitle().begin(), ApplicationTitle().end()));
      EXPECT_FALSE(box.icon);
    }
    // The fields keep what was typed.
    EXPECT_EQ(TextOf(HandleOf(form->Edit2->Native())), r.texts[1]);
  }
  SpeedX = SpeedY = SpeedZ = 0;
}

TEST_F(Form, AnErrorEscapingAHandlerIsReportedWithTheErrorIconAndItsMessage)
{
  EXPECT_EQ(ApplicationTitle(), u"unit_tests") << "the executable's name up to its first dot";
  struct Row {
    const char* name;
    void (*raise)();
    const wchar_t* text;
  };
  const Row rows[] = {
      {"DotAppended", [] { throw std::runtime_error("Floating point overflow"); },
       L"Floating point overflow."},
      {"DotKept", [] { throw std::runtime_error("Ends with a dot."); }, L"Ends with a dot."},
      {"BelowTheDot", [] { throw std::runtime_error("Stop!"); }, L"Stop!"},
      {"OutOfMemory", [] { throw std::bad_alloc(); }, L"Out of memory."},
      {"Unknown", [] { throw 42; }, L"Unknown error."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BoxAnswerer answerer;
    Guarded(r.raise);
    const SeenBox box = answerer.Stop();
    EXPECT_TRUE(box.seen);
    EXPECT_EQ(box.text, r.text);
    EXPECT_EQ(box.caption, std::wstring(ApplicationTitle().begin(), ApplicationTitle().end()));
    EXPECT_TRUE(box.icon);
  }
}

} // namespace
