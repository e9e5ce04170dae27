#pragma once

// What X11 window managers read that Qt leaves unset.

class QString;
class QWidget;

// Sets the ICCCM icon name (WM_ICON_NAME) of a shown top-level window; Qt sets only
// the EWMH one. Does nothing on other platforms, or for a name beyond Latin-1.
void SetX11IconName(QWidget& Window, const QString& Name);
