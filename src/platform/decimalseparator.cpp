/*
 * Sets the global DecimalSeparator from the system locale, once on request and again whenever an
 * application-wide filter sees the locale change.
 */
#include "decimalseparator.h"

#include "core/strtofloat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace {

class LocaleWatcher : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Watched == qApp && Event->type() == QEvent::LocaleChange)
      ReadDecimalSeparator();
    // False lets the event go on to its receiver.
    return false;
  }
};

} // namespace

void ReadDecimalSeparator()
{
  const QString point = QLocale::system().decimalPoint();
  DecimalSeparator = point.isEmpty() ? u'.' : point.at(0).unicode();
}

void FollowLocale()
{
  ReadDecimalSeparator();
  static LocaleWatcher* watcher = nullptr;
  if (!watcher) {
    // As a child of qApp, the watcher is deleted with it.
    watcher = new LocaleWatcher(qApp);
    qApp->installEventFilter(watcher);
  }
}
