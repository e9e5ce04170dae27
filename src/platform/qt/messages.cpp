#include "platform/qt/messages.h"

#include "platform/qt/startup.h"
#include "platform/qt/x11.h"

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace {

QtMessageHandler printer = nullptr;
bool holding = false;
std::size_t heldErrorFrom = 0;

struct HeldMessage {
  QtMsgType type;
  QString text;
};
std::vector<HeldMessage> heldMessages;

// Enough distinct texts for any run; past it, new ones are printed each time.
constexpr qsizetype MostRemembered = 4096;
QSet<QString> said;

// Qt's X11 and Wayland clients end the program when their connection breaks: the
// server went, or another client had it closed (what xkill does).
bool TellsOfALostDisplay(const QString& Text)
{
  return Text.startsWith(QLatin1String("The X11 connection broke")) ||
         Text.startsWith(QLatin1String("The Wayland connection broke")) ||
         Text.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

// What Qt says where memory or descriptors ran out on its way: a thread, a shared
// memory segment or an image it could not have, a file it could not open.
const char* ExhaustedResource(const QString& Text)
{
  if (Text.contains(QLatin1String("Thread creation error")) ||
      Text.contains(QLatin1String("Cannot allocate memory")) ||
      Text.contains(QLatin1String("out of memory"), Qt::CaseInsensitive))
    return "out of memory";
  if (Text.contains(QLatin1String("Too many open files")))
    return "too many open files";
  return nullptr;
}

QString FirstLine(const QString& Text)
{
  return Text.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Why the platform could not start, from what Qt said on the way: no display (or
// one that refused the connection, as the X library wrote), or a platform plugin
// that cannot be loaded, named with Qt's own reason.
QString StartupFailure(const QString& Fatal)
{
  static const QRegularExpression pluginNamed(QStringLiteral(R"re(Qt platform plugin "([^"]*)")re"));
  QString plugin, reason;
  for (const HeldMessage& m : heldMessages) {
    if (m.text.contains(QLatin1String("could not connect to display")) ||
        m.text.contains(QLatin1String("Failed to create wl_display"))) {
      const QString refusal = FirstLine(QString::fromLocal8Bit(HeldStandardError(heldErrorFrom)));
      return refusal.isEmpty() ? QStringLiteral("no display could be reached")
                               : QStringLiteral("the display refused the connection (%1)").arg(refusal);
    }
    if (const QRegularExpressionMatch named = pluginNamed.match(m.text);
        named.hasMatch() && plugin.isEmpty()) {
      plugin = named.captured(1);
      reason = m.text.trimmed();
    }
  }
  if (!plugin.isEmpty())
    return QStringLiteral("the platform plugin \"%1\" cannot be loaded (%2)").arg(plugin, reason);
  return FirstLine(Fatal);
}

// Qt says at the first show, as a warning, that it loaded the integration it was
// told not to load; that is the program's choice, not news for the user.
bool choseNoClientBuffers = false;

bool AboutNoClientBuffers(const QMessageLogContext& Context, const QString& Text)
{
  return choseNoClientBuffers && Context.category && qstrcmp(Context.category, "qt.qpa.wayland") == 0 &&
         (Text.startsWith(QLatin1String("Failed to load client buffer integration: \"none\"")) ||
          Text.startsWith(QLatin1String("Available client buffer integrations:")));
}

void OnMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
  // What fails on X11 once the server has gone (a shared-memory segment asked for as it
  // went) is told as the loss it comes from.
  if (TellsOfALostDisplay(Text) ||
      (Context.category && qstrcmp(Context.category, "qt.qpa.xcb") == 0 && X11ConnectionBroken())) {
    // xcb closes its connection where it could not have memory: while starting, that
    // is the start's own failure.
    if (StartingUp() && (X11ConnectionOutOfMemory() || AddressSpaceExhausted()))
      EndStartup("out of memory");
    EndWithLine("the connection to the display was lost");
  }
  // Qt's own ways on from a failure are not all sound where memory has run out (a
  // keymap that could not be compiled leaves it waiting for ever for a thread):
  // while starting, its first complaint then ends the start.
  if (StartingUp()) {
    if (const char* cause = ExhaustedResource(Text))
      EndStartup(cause);
    if (Type != QtDebugMsg && Type != QtInfoMsg && AddressSpaceExhausted())
      EndStartup("out of memory");
  }
  if (holding) {
    if (Type == QtFatalMsg)
      EndStartup(StartupFailure(Text).toLocal8Bit().constData());
    heldMessages.push_back({Type, Text});
    return;
  }
  if (AboutNoClientBuffers(Context, Text) || said.contains(Text))
    return;
  if (said.size() < MostRemembered)
    said.insert(Text);
  if (printer)
    printer(Type, Context, Text);
}

constexpr char ClientBufferIntegration[] = "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION";

} // namespace

void InstallMessageHandler()
{
  if (!printer)
    printer = qInstallMessageHandler(OnMessage);
}

void HoldMessages()
{
  holding = true;
  HoldStandardError();
  heldErrorFrom = HeldStandardErrorSize();
}

void ReleaseMessages()
{
  ReleaseStandardError(true);
  holding = false;
  for (const HeldMessage& m : heldMessages)
    OnMessage(m.type, QMessageLogContext(), m.text);
  heldMessages.clear();
}

// Left to itself, Qt's Wayland client loads an EGL client buffer integration at the
// first show (Mesa's EGL, its software driver and LLVM: some 50 MB resident and 40 ms
// of start-up) that nothing here draws with. "none" names no integration, so none
// is loaded; a user who sets the variable gets what they asked for.
void ChooseNoWaylandClientBuffers()
{
  if (qEnvironmentVariableIsSet(ClientBufferIntegration))
    return;
  qputenv(ClientBufferIntegration, "none");
  choseNoClientBuffers = true;
}
