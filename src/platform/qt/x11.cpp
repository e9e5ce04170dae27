/*
 * Uses the X connection that Qt holds to set a window's icon name, to tell whether the connection
 * failed, and to end the program when one of its top-level windows is destroyed from outside.
 * Without an application, or on another platform, there is no connection, and the functions do
 * nothing or answer false or empty.
 */
#include "platform/qt/x11.h"

#include "platform/qt/startup.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

xcb_connection_t* QtXcbConnection()
{
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

std::string QtX11DisplayName()
{
  const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 && x11->display() ? XDisplayString(x11->display()) : std::string();
}

void SetX11IconName(QWidget& TopLevel, const QString& Name)
{
  xcb_connection_t* connection = QtXcbConnection();
  if (!connection || !TopLevel.isWindow() || Name.isEmpty())
    return;
  // The STRING type holds Latin-1 only: "é" (0xe9) passes, while a name with "€" (0x20ac) leaves
  // the property as it was.
  for (const QChar c : Name)
    if (c.unicode() > 0xff)
      return;
  const QByteArray latin1 = Name.toLatin1();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(TopLevel.winId()),
                      XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(latin1.size()),
                      latin1.constData());
  // xcb buffers requests, so the change might otherwise wait for later traffic.
  xcb_flush(connection);
}

bool X11ConnectionBroken()
{
  xcb_connection_t* connection = QtXcbConnection();
  return connection && xcb_connection_has_error(connection) != 0;
}

// A narrower question than X11ConnectionBroken, which is true in this case as well.
bool X11ConnectionOutOfMemory()
{
  xcb_connection_t* connection = QtXcbConnection();
  return connection && xcb_connection_has_error(connection) == XCB_CONN_CLOSED_MEM_INSUFFICIENT;
}

namespace {

class TDestroyedWindows : public QAbstractNativeEventFilter {
public:
  bool nativeEventFilter(const QByteArray& Type, void* Message, qintptr*) override
  {
    if (Type != "xcb_generic_event_t")
      return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(Message);
    // The top bit marks an event sent by a client with SendEvent; masked off, both kinds match.
    if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
      return false;
    // Qt forgets a window's id before it destroys the window itself, so a window
    // that it still knows was destroyed by someone else.
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(Message);
    // The two differ when the notice came through the parent's event selection; only the window's
    // own counts.
    if (destroyed->event == destroyed->window)
      if (const QWidget* window = QWidget::find(destroyed->window); window && window->isWindow())
        EndWithLine("the window was destroyed by another program");
    return false;
  }
};

} // namespace

void EndWhenAnotherProgramDestroysAWindow()
{
  if (!QtXcbConnection())
    return;
  // Qt does not own the filter, so it has to outlive this call.
  static TDestroyedWindows filter;
  qApp->installNativeEventFilter(&filter);
}
