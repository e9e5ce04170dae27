/*
 * Describes the program's own widgets to Qt's accessibility layer. Qt calls the installed factory
 * with a class name and an object, and gets an interface for a top-level form, a text field or the
 * message box.
 */
#include "accessibility.h"

#include "edit.h"
#include "forms.h"

#include <QAccessibleWidget>
#include <QDialog>

namespace {

// A field is editable text whose value is what it holds.
class FieldAccessible : public QAccessibleWidget {
public:
  explicit FieldAccessible(TEdit* Field) : QAccessibleWidget(Field, QAccessible::EditableText) {}

  QString text(QAccessible::Text Which) const override
  {
    // Qt asks for name, description and value through this one method, so the other kinds go to
    // the base class.
    if (Which == QAccessible::Value)
      return static_cast<TEdit*>(widget())->text();
    return QAccessibleWidget::text(Which);
  }

  QAccessible::State state() const override
  {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.selectableText = true;
    return s;
  }
};

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
  // Our classes carry no meta-object of their own: Qt asks by their Qt base's name.
  if (ClassName == QLatin1String("QWidget")) {
    // A form embedded in another widget is not reported as a window.
    if (auto* form = dynamic_cast<TForm*>(Object); form && form->isWindow())
      return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* field = dynamic_cast<TEdit*>(Object))
      return new FieldAccessible(field);
  }
  if (ClassName == QLatin1String("QDialog"))
    if (auto* box = qobject_cast<QDialog*>(Object); box && box->objectName() == QLatin1String("MessageBox"))
      return new QAccessibleWidget(box, QAccessible::AlertMessage);
  // Null leaves the object to Qt's other factories.
  return nullptr;
}

} // namespace

void InstallAccessibility()
{
  // Kept for the whole process, so repeated calls install once.
  static bool installed = false;
  if (!installed) {
    QAccessible::installFactory(Factory);
    installed = true;
  }
}
