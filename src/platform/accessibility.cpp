#include "accessibility.h"

#include "forms.h"

#include <QAccessibleWidget>
#include <QDialog>

namespace {

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
  // Our classes carry no meta-object of their own: Qt asks by their Qt base's name.
  if (ClassName == QLatin1String("QWidget"))
    if (auto* form = dynamic_cast<TForm*>(Object); form && form->isWindow())
      return new QAccessibleWidget(form, QAccessible::Window);
  if (ClassName == QLatin1String("QDialog"))
    if (auto* box = qobject_cast<QDialog*>(Object); box && box->objectName() == QLatin1String("MessageBox"))
      return new QAccessibleWidget(box, QAccessible::AlertMessage);
  return nullptr;
}

} // namespace

void InstallAccessibility()
{
  static bool installed = false;
  if (!installed) {
    QAccessible::installFactory(Factory);
    installed = true;
  }
}
