/*
 * Builds a modal box around a text and returns once the user has closed it. Both kinds of message
 * end in RunBox, which makes the box on its own stack and runs a nested event loop until OK, Esc
 * or the close box ends it. An error report takes the same way, unless it is made on the thread
 * that ticks while the loop is held: then the text is put aside and no box opens.
 */
#include "platform/messagebox.h"

#include "platform/errors.h"

#include "platform/qt/application.h"
#include "platform/qt/heldloop.h"
#include "platform/qt/messagebox.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum class BoxIcon { None, Critical };

// A box centred on the screen frame and all, once the frame is known. A key that
// was held down before it opened does not close it by its repeats.
class CentredBox : public QDialog {
public:
  explicit CentredBox(QRect Area) : area(Area) {}

protected:
  void showEvent(QShowEvent* Event) override
  {
    QDialog::showEvent(Event);
    // Both pos() and frameGeometry() count the title bar and borders, so shifting by the
    // difference of the centres keeps them in the reckoning: an area centred at (960, 540) and a
    // frame at (700, 500) move the box by (260, 40).
    move(pos() + (area.center() - frameGeometry().center()));
  }

  // Given the box's button and the box itself.
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(Event)->isAutoRepeat())
      return true;
    return QDialog::eventFilter(Watched, Event);
  }

private:
  QRect area;
};

QLabel* MessageLabel(const QString& Text, int MaxWidth)
{
  auto* label = new QLabel(Text);
  label->setObjectName(QStringLiteral("Message"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  const QRect wrapped =
      QFontMetrics(label->font()).boundingRect(QRect(0, 0, MaxWidth, 1 << 20), Qt::TextWordWrap, Text);
  // The spare pixel keeps a line that just fits from wrapping again: with MaxWidth 960, a text
  // measured at 300 gets 301, and one that fills the width stays at 960.
  label->setFixedWidth(std::min(wrapped.width() + 1, MaxWidth));
  return label;
}

QLabel* CriticalIcon(const QStyle& Style)
{
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("Icon"));
  const int side = Style.pixelMetric(QStyle::PM_MessageBoxIconSize);
  icon->setPixmap(Style.standardIcon(QStyle::SP_MessageBoxCritical).pixmap(side, side));
  return icon;
}

void RunBox(const QString& Text, BoxIcon Icon)
{
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

  CentredBox box(area);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setWindowTitle(ApplicationTitleText());
  box.setWindowModality(Qt::ApplicationModal);
  box.setProperty("boxIcon", Icon == BoxIcon::Critical ? "critical" : "none");

  auto* row = new QHBoxLayout;
  if (Icon == BoxIcon::Critical)
    row->addWidget(CriticalIcon(*box.style()), 0, Qt::AlignTop);
  row->addWidget(MessageLabel(Text, area.width() / 2));

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  ok->setMinimumWidth(75);
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
  ok->installEventFilter(&box);
  // Filtered on both, since a key goes to the focused button first and reaches the box only if the
  // button leaves it.
  box.installEventFilter(&box);

  auto* layout = new QVBoxLayout(&box);
  layout->setContentsMargins(24, 18, 24, 14);
  layout->setSpacing(14);
  layout->addLayout(row);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  // The box keeps to its layout's size, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  box.adjustSize();
  ok->setFocus();
  box.exec(); // Esc and the close box reject; Enter presses the default OK
}

} // namespace

void ShowMessage(const QString& Text)
{
  RunBox(Text, BoxIcon::None);
}

void ShowMessage(std::u16string_view Text)
{
  ShowMessage(QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())));
}

void ShowCriticalMessage(const QString& Text)
{
  RunBox(Text, BoxIcon::Critical);
}

// Each box has closed by the time it returns.
void AfterOpenBoxes(std::function<void()> Then)
{
  Then();
}

// An error's report is a critical box.
void ShowErrorReport(std::u16string_view Text)
{
  // Widgets belong to the GUI thread, so this check must come before a box is made.
  if (TickingAside())
    return KeepReportAside(Text);
  ShowCriticalMessage(QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size())));
}

std::u16string TextFromUtf8(const char* Message)
{
  return QString::fromUtf8(Message).toStdU16String();
}
