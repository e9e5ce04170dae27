#include "platform/decimalseparator.h"

#include "core/strtofloat.h"

#include <QLocale>

void ReadDecimalSeparator()
{
  const QString point = QLocale::system().decimalPoint();
  DecimalSeparator = point.isEmpty() ? u'.' : point.at(0).unicode();
}
