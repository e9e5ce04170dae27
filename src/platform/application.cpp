#include "application.h"

#include "accessibility.h"
#include "decimalseparator.h"
#include "errors.h"

#include <QApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QString Title;

// Qt's own event code can fail too (memory, for a huge paste): what escapes it is
// reported as an escaping handler's error is, and the program goes on. While such
// a report is up, a failure that its own event loop meets again is not stacked on it.
// A locale change reaches the decimal separator here, not through a filter that
// every event of the program would pass.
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
      Report([] { ReportUnknownException(); });
    }
    return false;
  }

protected:
  // A new locale may bring a new decimal separator.
  bool event(QEvent* Event) override
  {
    if (Event->type() == QEvent::LocaleChange)
      ReadDecimalSeparator();
    return QApplication::event(Event);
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
    if (const QRegularExpressionMatch named = pluginNamed.match(m.text);
        named.hasMatch() && plugin.isEmpty()) {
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

// The window paints with a raster painter into shared memory. Left to itself, Qt's
// Wayland client loads an EGL client buffer integration at the first show (Mesa's
// EGL, its software driver and LLVM: some 50 MB resident and 40 ms of start-up) that
// nothing here draws with. "none" names no integration, so none is loaded; a user
// who sets the variable gets what they asked for.
constexpr char ClientBufferIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";
bool choseNoClientBuffers = false;

// Qt says at the first show, as a warning, that it loaded the integration it was
// told not to load; that is the choice above, not news for the user.
void QuietAboutNoClientBuffers(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
  if (Context.category && qstrcmp(Context.category, "qt.qpa.wayland") == 0 &&
      (Text.startsWith(QLatin1String("Failed to load client buffer integration: \"none\"")) ||
       Text.startsWith(QLatin1String("Available client buffer integrations:"))))
    return;
  if (previousHandler)
    previousHandler(Type, Context, Text);
}

void ChooseNoWaylandClientBuffers()
{
  if (qEnvironmentVariableIsSet(ClientBufferIntegration))
    return;
  qputenv(ClientBufferIntegration, "none");
  choseNoClientBuffers = true;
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
}

std::unique_ptr<QApplication> CreateApplication(int& Argc, char** Argv)
{
  startupName = Argc > 0 && Argv[0] ? QFileInfo(QString::fromLocal8Bit(Argv[0])).fileName().toLocal8Bit()
                                    : QByteArray("cubewhirl");
  ChooseNoWaylandClientBuffers();
  previousHandler = qInstallMessageHandler(StartupHandler);
  std::unique_ptr<QApplication> app = std::make_unique<TApplication>(Argc, Argv);
  qInstallMessageHandler(choseNoClientBuffers ? QuietAboutNoClientBuffers : previousHandler);
  for (const HeldMessage& m : heldMessages)
    qt_message_output(m.type, QMessageLogContext(), m.text);
  heldMessages.clear();
  InitApplication();
  return app;
}
