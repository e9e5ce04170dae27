#include "platform/application.h"

#include "platform/qt/application.h"

#include "platform/qt/accessibility.h"
#include "platform/qt/commandline.h"
#include "platform/decimalseparator.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/qt/messages.h"
#include "platform/qt/signals.h"
#include "platform/qt/startup.h"
#include "platform/qt/x11.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include <cstdlib>
#include <exception>

namespace {

std::u16string Title;
// What the event loop ended with, for an end past a teardown that does not come back.
int loopStatus = 1;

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
    if (!StartingUp())
      return QApplication::notify(Receiver, Event);
    struct Depth {
      int& count;
      explicit Depth(int& Count) : count(++Count) {}
      ~Depth() { --count; }
    } depth(nesting);
    const bool done = QApplication::notify(Receiver, Event);
    if (Event->type() == QEvent::Paint && Receiver->isWidgetType() &&
        static_cast<QWidget*>(Receiver)->isWindow()) {
      windowPainted = true;
      // The flush that shows the window comes after its paint: from here a
      // termination signal closes it as a close does, even one sent at the sight of
      // its first frame while that flush is still on its way back.
      TerminationSignalsQuitTheLoop();
    }
    if (windowPainted && nesting == 1)
      WindowOpened();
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

void EndIfStartingUp(std::exception_ptr Error) noexcept
{
  if (StartingUp())
    EndStartup(Error);
}

std::unique_ptr<QApplication> CreateApplication(int& Argc, char** Argv)
{
  SetProgramName(Argc > 0 ? Argv[0] : nullptr);
  ChooseNoWaylandClientBuffers();
  InstallMessageHandler();
  HoldMessages();
  std::unique_ptr<QApplication> app = std::make_unique<TGuardedApplication>(Argc, Argv);
  ReleaseMessages();
  InitApplication();
  return app;
}

// The application lives as long as the program's entry holds it: nothing of Qt's is
// torn down from an exit handler while a window may still exist.
class TNativeApplication {
public:
  std::unique_ptr<QApplication> application;
};

TApplication::TApplication(int& Argc, char** Argv)
{
  EndOnTerminationSignals();
  EndFailuresFromTheStart(Argc > 0 ? Argv[0] : nullptr);
  MainRuns();
  if (const auto done = AnswerCommandLine(Argc, Argv))
    std::exit(*done);
  // Qt is told only the program's name: nothing on the command line changes what
  // the program does.
  static char name[] = "cubewhirl";
  static char* qtArgv[] = {Argc > 0 && Argv && Argv[0] ? Argv[0] : name, nullptr};
  static int qtArgc = 1;
  SetProgramName(qtArgv[0]);
  EndFailuresUntilTheWindowOpens();
  native = std::make_unique<TNativeApplication>();
  EndAtOnceOnExitWhileTheApplicationLives(true);
  native->application = CreateApplication(qtArgc, qtArgv);
  EndIfTheDisplayCannotShowTheFrame();
  QuitOnTerminationSignals();
  EndWhenAnotherProgramDestroysAWindow();
}

TApplication::~TApplication()
{
  BoundTheTeardown(loopStatus);
  native->application.reset();
  EndAtOnceOnExitWhileTheApplicationLives(false);
}

int TApplication::Run(TForm& Main)
{
  Main.Show();
  EventLoopStarts();
  return loopStatus = QApplication::exec();
}
