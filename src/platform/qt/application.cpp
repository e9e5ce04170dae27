#include "platform/application.h"

#include "platform/qt/application.h"

#include "platform/qt/accessibility.h"
#include "platform/decimalseparator.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/qt/signals.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

namespace {

std::u16string Title;

// Until a window has painted once, there is no window to report a failure in: it
// ends the program with one line that names it, and exit status 1. Nothing on that
// way allocates, since running out of memory is the likeliest failure then.
bool beforeFirstPaint = false;
char programName[256] = "cubewhirl";

[[noreturn]] void EndStartup(const char* Reason) noexcept
{
  std::fprintf(stderr, "%s: cannot open a window: %s\n", programName, Reason);
  std::_Exit(1);
}

[[noreturn]] void EndStartup(std::exception_ptr Error) noexcept
{
  try {
    std::rethrow_exception(Error);
  } catch (const std::bad_alloc&) {
    EndStartup("out of memory");
  } catch (const std::exception& e) {
    EndStartup(e.what());
  } catch (...) {
    EndStartup("unknown error");
  }
}

// A failed allocation ends the start-up where it happens, before anything is
// unwound: Qt's widgets are not all ready to be unwound half made, and some of its
// code swallows the exception and fails on in words of its own. Later, it is thrown
// as usual.
void OnOutOfMemory()
{
  if (beforeFirstPaint)
    EndStartup("out of memory");
  throw std::bad_alloc();
}

// An exception that nothing catches, while starting: Qt's constructors are not all
// ready to be unwound, so the report comes from here, where nothing is unwound.
std::terminate_handler previousTerminate = nullptr;
void OnTerminate()
{
  if (beforeFirstPaint)
    if (const std::exception_ptr error = std::current_exception())
      EndStartup(error);
  if (previousTerminate)
    previousTerminate();
  std::abort();
}

void SetProgramName(const char* Argv0)
{
  if (!Argv0)
    return;
  const char* slash = std::strrchr(Argv0, '/');
  std::snprintf(programName, sizeof programName, "%s", slash ? slash + 1 : Argv0);
}

// Qt's own event code can fail too (memory, for a huge paste): what escapes it is
// reported as an escaping handler's error is, and the program goes on. While such
// a report is up, a failure that its own event loop meets again is not stacked on it.
// A locale change reaches the decimal separator here, not through a filter that
// every event of the program would pass.
class TGuardedApplication : public QApplication {
public:
  using QApplication::QApplication;

  bool notify(QObject* Receiver, QEvent* Event) override
  {
    try {
      return Deliver(Receiver, Event);
    } catch (const std::exception& e) {
      EndIfStartingUp(std::current_exception());
      Report([&] { ReportException(e); });
    } catch (...) {
      EndIfStartingUp(std::current_exception());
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
  // Start-up is over once the delivery that painted a window, its controls and
  // the flush to the screen included, has come back.
  bool Deliver(QObject* Receiver, QEvent* Event)
  {
    if (!beforeFirstPaint)
      return QApplication::notify(Receiver, Event);
    struct Depth {
      int& count;
      explicit Depth(int& Count) : count(++Count) {}
      ~Depth() { --count; }
    } depth(nesting);
    const bool done = QApplication::notify(Receiver, Event);
    if (Event->type() == QEvent::Paint && Receiver->isWidgetType() &&
        static_cast<QWidget*>(Receiver)->isWindow())
      windowPainted = true;
    if (windowPainted && nesting == 1)
      beforeFirstPaint = false;
    return done;
  }

  int nesting = 0;
  bool windowPainted = false;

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
  if (Type == QtFatalMsg)
    EndStartup(StartupFailure(Text).toLocal8Bit().constData());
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

std::u16string TitleFromFileName(std::u16string_view FileName)
{
  const QString file = QString::fromUtf16(FileName.data(), static_cast<qsizetype>(FileName.size()));
  QString name = file.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0);
  if (name.size() > 1)
    name = name.left(1) + name.mid(1).toLower();
  return name.toStdU16String();
}

const std::u16string& ApplicationTitle()
{
  return Title;
}

QString ApplicationTitleText()
{
  return QString::fromStdU16String(Title);
}

namespace {

// Qt's own words in Qt's own parts (a field's menu), in the user's language where
// the system has Qt's translations.
void LoadQtTranslations()
{
  auto* translator = new QTranslator(qApp);
  if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(translator);
  else
    delete translator;
}

} // namespace

void InitApplication()
{
  Title = TitleFromFileName(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdU16String());
  ReadDecimalSeparator();
  InstallAccessibility();
  LoadQtTranslations();
}

void EndFailuresUntilTheWindowOpens()
{
  previousTerminate = std::set_terminate(OnTerminate);
  std::set_new_handler(OnOutOfMemory);
  beforeFirstPaint = true;
}

void EndIfStartingUp(std::exception_ptr Error) noexcept
{
  if (beforeFirstPaint)
    EndStartup(Error);
}

std::unique_ptr<QApplication> CreateApplication(int& Argc, char** Argv)
{
  SetProgramName(Argc > 0 ? Argv[0] : nullptr);
  ChooseNoWaylandClientBuffers();
  previousHandler = qInstallMessageHandler(StartupHandler);
  std::unique_ptr<QApplication> app = std::make_unique<TGuardedApplication>(Argc, Argv);
  qInstallMessageHandler(choseNoClientBuffers ? QuietAboutNoClientBuffers : previousHandler);
  for (const HeldMessage& m : heldMessages)
    qt_message_output(m.type, QMessageLogContext(), m.text);
  heldMessages.clear();
  InitApplication();
  return app;
}

namespace {

std::unique_ptr<QApplication> application;

} // namespace

TApplication::TApplication(int& Argc, char** Argv)
{
  // Qt is told only the program's name: nothing on the command line changes what
  // the program does.
  static char name[] = "cubewhirl";
  static char* qtArgv[] = {Argc > 0 && Argv && Argv[0] ? Argv[0] : name, nullptr};
  static int qtArgc = 1;
  EndFailuresUntilTheWindowOpens();
  application = CreateApplication(qtArgc, qtArgv);
  QuitOnTerminationSignals();
}

TApplication::~TApplication()
{
  application.reset();
}

int TApplication::Run(TForm& Main)
{
  Main.Show();
  return QApplication::exec();
}
