#include "application.h"

#include "accessibility.h"
#include "core/strtofloat.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

QString Title;

// Keeps the decimal separator current when Qt announces a new locale.
class LocaleWatcher : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Watched == qApp && Event->type() == QEvent::LocaleChange)
      ReadDecimalSeparator();
    return false;
  }
};

enum class BoxIcon { None, Critical };

// A box centred on the screen frame and all, once the frame is known.
class CentredBox : public QDialog {
public:
  explicit CentredBox(QRect Area) : area(Area) {}

protected:
  void showEvent(QShowEvent* Event) override
  {
    QDialog::showEvent(Event);
    move(pos() + (area.center() - frameGeometry().center()));
  }

private:
  QRect area;
};

void RunBox(const QString& Text, BoxIcon Icon)
{
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

  CentredBox box(area);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setWindowTitle(ApplicationTitle());
  box.setWindowModality(Qt::ApplicationModal);
  box.setProperty("boxIcon", Icon == BoxIcon::Critical ? "critical" : "none");

  auto* label = new QLabel(Text);
  label->setObjectName(QStringLiteral("Message"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  const QRect wrapped = QFontMetrics(label->font())
                            .boundingRect(QRect(0, 0, area.width() / 2, 1 << 20),
                                          Qt::TextWordWrap, Text);
  label->setFixedWidth(std::min(wrapped.width() + 1, area.width() / 2));

  auto* row = new QHBoxLayout;
  if (Icon == BoxIcon::Critical) {
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("Icon"));
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(side, side));
    row->addWidget(icon, 0, Qt::AlignTop);
  }
  row->addWidget(label);

  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

  ok->setMinimumWidth(75);

  auto* layout = new QVBoxLayout(&box);
  layout->setContentsMargins(24, 18, 24, 14);
  layout->setSpacing(14);
  layout->addLayout(row);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  box.adjustSize();
  ok->setFocus();
  box.exec();  // Esc and the close box reject; Enter presses the default OK
}

} // namespace

QString TitleFromFileName(const QString& FileName)
{
  QString name = FileName.section(QLatin1Char('.'), 0, 0);
  if (name.size() > 1)
    name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString ApplicationTitle()
{
  return Title;
}

void InitApplication()
{
  Title = TitleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  ReadDecimalSeparator();
  InstallAccessibility();
  static LocaleWatcher* watcher = nullptr;
  if (!watcher) {
    watcher = new LocaleWatcher(qApp);
    qApp->installEventFilter(watcher);
  }
}

void ReadDecimalSeparator()
{
  const QString point = QLocale::system().decimalPoint();
  DecimalSeparator = point.isEmpty() ? u'.' : point.at(0).unicode();
}

QString ReportText(const QString& Message)
{
  if (!Message.isEmpty() && Message.back() > QLatin1Char('.'))
    return Message + QLatin1Char('.');
  return Message;
}

void ShowMessage(const QString& Text)
{
  RunBox(Text, BoxIcon::None);
}

void ShowErrorReport(const QString& Message)
{
  RunBox(ReportText(Message), BoxIcon::Critical);
}

void ReportException(const std::exception& Error) noexcept
{
  try {
    if (dynamic_cast<const std::bad_alloc*>(&Error))
      ShowErrorReport(QStringLiteral("Out of memory"));
    else
      ShowErrorReport(QString::fromUtf8(Error.what()));
  } catch (...) {
    // A report that cannot be shown must not take the program down with it.
  }
}

namespace {

// Qt's own event code can fail too (memory, for a huge paste): what escapes it is
// reported as an escaping handler's error is, and the program goes on. While such
// a report is up, a failure that its own event loop meets again is not stacked on it.
class TApplication : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject* Receiver, QEvent* Event) override
  {
    try {
      return QApplication::notify(Receiver, Event);
    } catch (const std::exception& e) {
      Report([&] { ReportException(e); });
    } catch (...) {
      Report([] { ShowErrorReport(QStringLiteral("Unknown error")); });
    }
    return false;
  }

private:
  template <class Show>
  void Report(Show&& Run) noexcept
  {
    if (reporting)
      return;
    reporting = true;
    try {
      Run();
    } catch (...) {
    }
    reporting = false;
  }

  bool reporting = false;
};

QtMessageHandler previousHandler = nullptr;
struct HeldMessage {
  QtMsgType type;
  QString text;
};
std::vector<HeldMessage> heldMessages;
QByteArray startupName;

// Why the platform could not start, from what Qt said on the way: no display, or a
// platform plugin that cannot be loaded, named with Qt's own reason.
QString StartupFailure(const QString& Fatal)
{
  static const QRegularExpression pluginNamed(QStringLiteral(R"re(Qt platform plugin "([^"]*)")re"));
  QString plugin, reason;
  for (const HeldMessage& m : heldMessages) {
    if (m.text.contains(QLatin1String("could not connect to display")) ||
        m.text.contains(QLatin1String("Failed to create wl_display")))
      return QStringLiteral("no display could be reached");
    if (const QRegularExpressionMatch named = pluginNamed.match(m.text); named.hasMatch() && plugin.isEmpty()) {
      plugin = named.captured(1);
      reason = m.text.trimmed();
    }
  }
  if (!plugin.isEmpty())
    return QStringLiteral("the platform plugin \"%1\" cannot be loaded (%2)").arg(plugin, reason);
  return Fatal.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// While the platform starts, its messages are held back: if it cannot start, one
// line says why instead of a page of advice and a core dump.
void StartupHandler(QtMsgType Type, const QMessageLogContext&, const QString& Text)
{
  if (Type == QtFatalMsg) {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", startupName.constData(),
                 StartupFailure(Text).toLocal8Bit().constData());
    std::_Exit(1);
  }
  heldMessages.push_back({Type, Text});
}

} // namespace

std::unique_ptr<QApplication> CreateApplication(int& Argc, char** Argv)
{
  startupName = Argc > 0 && Argv[0] ? QFileInfo(QString::fromLocal8Bit(Argv[0])).fileName().toLocal8Bit()
                                    : QByteArray("cubewhirl");
  previousHandler = qInstallMessageHandler(StartupHandler);
  std::unique_ptr<QApplication> app = std::make_unique<TApplication>(Argc, Argv);
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& m : heldMessages)
    qt_message_output(m.type, QMessageLogContext(), m.text);
  heldMessages.clear();
  InitApplication();
  return app;
}
