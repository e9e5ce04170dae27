// The main window as the Windows program makes it, looked at through the system's own
// calls: the layout, font, tab order and icon, the timer, resizing and minimising,
// and the decimal symbol read again when the system announces a change.

#include "core/strtofloat.h"
#include "main.h"
#include "scene.h"
#include "win32/application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

class Form : public testing::Test {
protected:
  Form()
  {
    InitApplication();
    form = std::make_unique<TForm1>();
  }

  // Sets the client size as the user would by dragging the frame.
  void SetClientSize(int Width, int Height)
  {
    RECT r{0, 0, Width, Height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(form->Handle(), GWL_STYLE)), FALSE, 0);
    SetWindowPos(form->Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
  }

  std::unique_ptr<TForm1> form;
};

TEST_F(Form, HasTheLayoutsSizeCaptionControlsAndTabOrder)
{
  EXPECT_EQ(form->ClientWidth(), 683);
  EXPECT_EQ(form->ClientHeight(), 446);
  EXPECT_EQ(TextOf(form->Handle()), L"Cubewhirl");
  struct Row {
    TControl* control;
    RECT place;
    const wchar_t* text;
  };
  const Row rows[] = {{form->Edit1, {619, 8, 668, 29}, L"0,01"},
                      {form->Edit2, {619, 32, 668, 53}, L"0,01"},
                      {form->Edit3, {619, 56, 668, 77}, L"0,01"},
                      {form->Button1, {595, 88, 670, 113}, L"SET"}};
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(i);
    const RECT place = PlaceInClient(r.control->Handle());
    EXPECT_TRUE(EqualRect(&place, &r.place))
        << place.left << "," << place.top << "," << place.right << "," << place.bottom;
    EXPECT_EQ(TextOf(r.control->Handle()), r.text);
    // The window's font: 11 pixels high.
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(r.control->Handle(), WM_GETFONT, 0, 0)),
                           sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -11);
    // Tab goes on to the next one, and from SET back to the first field.
    const HWND next = rows[(i + 1) % std::size(rows)].control->Handle();
    EXPECT_EQ(GetNextDlgTabItem(form->Handle(), r.control->Handle(), FALSE), next);
  }
  // SET is no default button: Enter in a field does not press it.
  EXPECT_FALSE(GetWindowLongW(form->Button1->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
  EXPECT_EQ(form->Timer1->Interval(), 10);
}

TEST_F(Form, CarriesTheIconAsOneImageOf32By32In16Colours)
{
  HRSRC group = FindResourceW(nullptr, L"MAINICON", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, group)));
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(dir[4] | dir[5] << 8, 1) << "images";
  EXPECT_EQ(dir[6], 32); // width
  EXPECT_EQ(dir[7], 32); // height
  EXPECT_EQ(dir[8], 16); // colours
  EXPECT_NE(GetClassLongPtrW(form->Handle(), GCLP_HICON), 0);
}

TEST_F(Form, AResizeMovesTheControlsThenFitsTheImageAndTheCentre)
{
  SetClientSize(1001, 700);
  EXPECT_EQ(BackBuffer->Width(), 1001);
  EXPECT_EQ(BackBuffer->Height(), 700);
  EXPECT_EQ(CenterX, 500.5f);
  EXPECT_EQ(CenterY, 350.0f);
  EXPECT_EQ(PlaceInClient(form->Edit1->Handle()).left, 1001 - 683 + 619);
  EXPECT_EQ(PlaceInClient(form->Button1->Handle()).top, 88);

  // Minimised, the client size reads as the restored window's, and nothing changes.
  ShowWindow(form->Handle(), SW_MINIMIZE);
  EXPECT_EQ(form->ClientWidth(), 1001);
  EXPECT_EQ(BackBuffer->Width(), 1001);
  EXPECT_EQ(CenterX, 500.5f);
  ShowWindow(form->Handle(), SW_RESTORE);
  EXPECT_EQ(BackBuffer->Width(), 1001);
}

TEST_F(Form, ReadsTheDecimalSymbolAgainWhenTheSystemAnnouncesAChange)
{
  wchar_t saved[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
  for (const wchar_t* symbol : {L",", L"."}) {
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, symbol));
    SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(DecimalSeparator, static_cast<char16_t>(symbol[0]));
  }
  // SET with the defaults under a comma.
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
  SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  SpeedX = SpeedY = SpeedZ = 0;
  SendMessageW(form->Button1->Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(SpeedX, 0.01f);
  EXPECT_EQ(SpeedY, 0.01f);
  EXPECT_EQ(SpeedZ, 0.01f);
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
  SpeedX = SpeedY = SpeedZ = 0;
}

} // namespace
