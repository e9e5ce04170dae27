#include "platform/qt/x11.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

void SetX11IconName(QWidget& Window, const QString& Name)
{
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection || !Window.isWindow() || Name.isEmpty())
    return;
  for (const QChar c : Name)
    if (c.unicode() > 0xff)
      return;
  const QByteArray latin1 = Name.toLatin1();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(Window.winId()),
                      XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(latin1.size()),
                      latin1.constData());
  xcb_flush(connection);
}
