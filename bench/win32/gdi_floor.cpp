// The floor that the Windows program's tick is measured against: the least a Win32
// program does to show the same cube, turning by 0.01 radians about each axis every
// 10 ms, in a window of the program's size. A DIB section of the client's size; at
// each tick, black over what the last frame covered, the visible faces in the
// context's own pen and brush colours, and one copy of the two frames' union to the
// window, through the window class's own device context.

#include "core/cube.h"

#include <windows.h>

#include <algorithm>

namespace {

HDC memory = nullptr;
HBITMAP pixels = nullptr;
int width = 0, height = 0;
RECT last{};
float angleX = 0, angleY = 0, angleZ = 0;

void MakePixels(HWND Window)
{
  RECT client{};
  GetClientRect(Window, &client);
  width = client.right;
  height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  memory = CreateCompatibleDC(nullptr);
  pixels = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(memory, pixels);
  SelectObject(memory, GetStockObject(DC_PEN));
  SelectObject(memory, GetStockObject(DC_BRUSH));
  SetDCPenColor(memory, RGB(0, 0, 0));
}

void Tick(HWND Window)
{
  angleX += 0.01f;
  angleY += 0.01f;
  angleZ += 0.01f;
  RotateVertices(angleX, angleY, angleZ);
  PatBlt(memory, last.left, last.top, last.right - last.left, last.bottom - last.top, BLACKNESS);
  const float centerX = static_cast<float>(width) / 2, centerY = static_cast<float>(height) / 2;
  RECT drawn{width, height, 0, 0};
  for (std::size_t i = 0; i < Faces.size(); ++i) {
    if (!FaceIsVisible(Faces[i]))
      continue;
    POINT corners[4];
    for (std::size_t k = 0; k < 4; ++k) {
      const TPoint p = ScreenPoint(ViewVertices[static_cast<std::size_t>(Faces[i][k])], centerX, centerY);
      corners[k] = {p.X, p.Y};
      drawn.left = std::min<LONG>(drawn.left, p.X);
      drawn.top = std::min<LONG>(drawn.top, p.Y);
      drawn.right = std::max<LONG>(drawn.right, p.X + 1);
      drawn.bottom = std::max<LONG>(drawn.bottom, p.Y + 1);
    }
    SetDCBrushColor(memory, FaceColors[i]);
    Polygon(memory, corners, 4);
  }
  RECT both{};
  UnionRect(&both, &last, &drawn);
  last = drawn;
  const HDC window = GetDC(Window);
  BitBlt(window, both.left, both.top, both.right - both.left, both.bottom - both.top, memory, both.left,
         both.top, SRCCOPY);
  ReleaseDC(Window, window);
}

LRESULT CALLBACK Procedure(HWND Window, UINT Message, WPARAM W, LPARAM L)
{
  switch (Message) {
  case WM_TIMER:
    Tick(Window);
    return 0;
  case WM_PAINT: {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(Window, &paint);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    EndPaint(Window, &paint);
    return 0;
  }
  case WM_ERASEBKGND:
    return 1;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(Window, Message, W, L);
}

} // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int Show)
{
  FillFaces();
  WNDCLASSW c{};
  c.style = CS_OWNDC;
  c.lpfnWndProc = Procedure;
  c.hInstance = Instance;
  c.lpszClassName = L"GdiFloor";
  RegisterClassW(&c);
  HWND window = CreateWindowW(L"GdiFloor", L"GDI floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              691, 480, nullptr, nullptr, Instance, nullptr);
  MakePixels(window);
  ShowWindow(window, Show);
  SetTimer(window, 1, 10, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0)
    DispatchMessageW(&message);
  return 0;
}
