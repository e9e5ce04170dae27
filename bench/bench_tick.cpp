// One tick's work, as the window does it: the angles, the rotation, the frame and
// the copy that the window receives, beside the plain way of doing the same (the
// whole image cleared, the whole client area copied), at three window sizes.

#include "core/floatrules.h"
#include "core/strtofloat.h"
#include "literal_frame.h"
#include "main.h"
#include "platform/qt/controls.h"
#include "platform/qt/edit.h"
#include "platform/qt/forms.h"
#include "platform/qt/application.h"
#include "scene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

// Counts the allocations made through operator new, for allocations per tick.
static std::atomic<long> Allocations{0};

void* operator new(std::size_t n)
{
  ++Allocations;
  if (void* p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}

namespace {

struct Size {
  const char* name;
  int width, height;
};

constexpr Size Sizes[] = {{"683x446", 683, 446}, {"1920x1080", 1920, 1080}, {"3840x2160", 3840, 2160}};

// The window as the program opens it, resized, its own timer stopped so that only
// the benchmark ticks it, turning on all three axes.
std::unique_ptr<TForm1> MakeWindow(const Size& size)
{
  auto form = std::make_unique<TForm1>();
  TimerOf(form->Timer1->Native()).stop();
  WidgetOf(form->Native()).show();
  WidgetOf(form->Native()).resize(size.width, size.height);
  QCoreApplication::processEvents();
  SpeedX = 0.011f;
  SpeedY = 0.017f;
  SpeedZ = 0.023f;
  return form;
}

// Reports the allocations made per tick while the state loop ran.
class AllocationCount {
public:
  explicit AllocationCount(benchmark::State& State) : state(State), start(Allocations.load()) {}
  ~AllocationCount()
  {
    state.counters["allocs/tick"] = benchmark::Counter(static_cast<double>(Allocations.load() - start),
                                                       benchmark::Counter::kAvgIterations);
  }

private:
  benchmark::State& state;
  long start;
};

// Lets caches and the first paints settle before anything is timed.
template <class OneTick>
void WarmUp(OneTick&& tick)
{
  for (int i = 0; i < 200; ++i)
    tick();
}

// Delivers the paint that the tick asked for: the window copies the image.
void Deliver()
{
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void Tick(benchmark::State& state, const Size& size)
{
  auto form = MakeWindow(size);
  if (form->ClientWidth() != size.width || form->ClientHeight() != size.height)
    state.SkipWithError("the window did not take the size");
  auto tick = [&] {
    form->Timer1Timer(form->Timer1);
    Deliver();
  };
  WarmUp(tick);
  AllocationCount count(state);
  for (auto _ : state)
    tick();
}

void LiteralTick(benchmark::State& state, const Size& size)
{
  auto form = MakeWindow(size);
  const QRegion client = QRegion(WidgetOf(form->Native()).rect()) - WidgetOf(form->Native()).childrenRegion();
  // Drawn into an image of its own; the window still copies a whole image that size.
  QImage frame(size.width, size.height, QImage::Format_RGB32);
  auto tick = [&] {
    TryStoreSingle(AngleX, static_cast<long double>(AngleX) + SpeedX);
    TryStoreSingle(AngleY, static_cast<long double>(AngleY) + SpeedY);
    TryStoreSingle(AngleZ, static_cast<long double>(AngleZ) + SpeedZ);
    RotateVertices(AngleX, AngleY, AngleZ);
    LiteralFrame(frame);
    WidgetOf(form->Native()).update(client);
    Deliver();
  };
  WarmUp(tick);
  AllocationCount count(state);
  for (auto _ : state)
    tick();
}

// A field holding 10 MB of digits: read by SET in time linear in its length.
void SetWithTenMegabytes(benchmark::State& state)
{
  TForm1 form;
  TimerOf(form.Timer1->Native()).stop();
  const QString digits = QStringLiteral("0.") + QString(10'000'000, QLatin1Char('3'));
  WidgetOf(form.Edit1->Native()).setText(digits);
  WidgetOf(form.Edit2->Native()).setText(QStringLiteral("1"));
  WidgetOf(form.Edit3->Native()).setText(QStringLiteral("1"));
  DecimalSeparator = u'.';
  for (auto _ : state)
    form.Button1Click(form.Button1);
  if (SpeedX != 1.0f / 3.0f)
    state.SkipWithError("the digits were not read as one third");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * digits.size() * 2);
}

void TextToNumber(benchmark::State& state)
{
  const std::u16string digits =
      u"1." + std::u16string(static_cast<std::size_t>(state.range(0)), u'7') + u"E-3";
  for (auto _ : state)
    benchmark::DoNotOptimize(StrToFloat(digits, u'.'));
  state.SetComplexityN(state.range(0));
}

long ResidentMegabytes()
{
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
      resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE) / (1 << 20);
}

// Marks when it was posted; the loop's delay is how long it waited to be handled.
class Probe : public QObject {
public:
  QElapsedTimer clock;
  qint64 postedAt = -1;
  qint64 longest = 0;

  void Post()
  {
    if (postedAt >= 0)
      return;
    postedAt = clock.nsecsElapsed();
    QCoreApplication::postEvent(this, new QEvent(QEvent::User));
  }

  bool event(QEvent* Event) override
  {
    if (Event->type() != QEvent::User)
      return QObject::event(Event);
    longest = std::max(longest, clock.nsecsElapsed() - postedAt);
    postedAt = -1;
    return true;
  }
};

// The window shown, the cube turning, with the focus in its first field, which holds
// Length sevens and has its caret at Caret (not the selection of all of it that the
// focus made, which the first key would replace).
void FocusOnLongText(TForm1& Form, int Length, int Caret)
{
  WidgetOf(Form.Native()).show();
  WidgetOf(Form.Edit1->Native()).setText(QString(Length, QLatin1Char('7')));
  WidgetOf(Form.Native()).activateWindow();
  WidgetOf(Form.Edit1->Native()).setFocus();
  SpeedX = SpeedY = SpeedZ = 0.01f;
  QCoreApplication::processEvents();
  WidgetOf(Form.Edit1->Native()).setCursorPosition(Caret);
}

// The window running on its own timer for three seconds with the focus in a field
// that holds Length digits, a key typed into it and taken back every 100 ms: ticks a
// second, the longest wait of an event, and the memory it holds.
struct FieldRun {
  double ticksPerSecond;
  double longestDelayMs;
  long residentGrowthMb;
  long residentMb;
};

FieldRun FocusedField(int Length)
{
  const long before = ResidentMegabytes();
  TForm1 form;
  FocusOnLongText(form, Length, Length);

  int ticks = 0;
  QObject::connect(&TimerOf(form.Timer1->Native()), &QTimer::timeout, [&] { ++ticks; });
  Probe probe;
  probe.clock.start();
  int step = 0;
  QTimer driver;
  driver.setInterval(20);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (++step % 5 == 0) {
      const bool type = step % 10 == 0;
      QCoreApplication::postEvent(&WidgetOf(form.Edit1->Native()),
                                  new QKeyEvent(QEvent::KeyPress, type ? Qt::Key_5 : Qt::Key_Backspace,
                                                Qt::NoModifier, type ? QStringLiteral("5") : QString()));
    }
    probe.Post();
  });
  driver.start();
  QElapsedTimer run;
  run.start();
  QEventLoop loop;
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  loop.exec();
  return {ticks * 1000.0 / static_cast<double>(run.elapsed()), static_cast<double>(probe.longest) / 1e6,
          ResidentMegabytes() - before, ResidentMegabytes()};
}

// A key held down (25 presses a second, as a keyboard repeats) for three seconds in a
// field of Megabytes million digits, with the window on its own timer: ticks a
// second while it is held, how long the last press waited once it was let go (the
// backlog), and whether every press reached the text.
struct HeldKeyRun {
  double ticksPerSecond;
  double backlogMs;
  bool nothingLost;
};

HeldKeyRun HeldKey(int Megabytes)
{
  TForm1 form;
  const int length = Megabytes * 1'000'000;
  FocusOnLongText(form, length, length / 2);

  int ticks = 0;
  QObject::connect(&TimerOf(form.Timer1->Native()), &QTimer::timeout, [&] { ++ticks; });
  Probe last;
  last.clock.start();
  int presses = 0;
  QTimer repeat;
  repeat.setInterval(40);
  QObject::connect(&repeat, &QTimer::timeout, [&] {
    QCoreApplication::postEvent(
        &WidgetOf(form.Edit1->Native()),
        new QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), presses > 0));
    ++presses;
  });
  QElapsedTimer run;
  run.start();
  repeat.start();
  QEventLoop loop;
  int ticksHeld = 0;
  qint64 heldMs = 1;
  QTimer::singleShot(3000, &loop, [&] {
    repeat.stop();
    ticksHeld = ticks;
    heldMs = run.elapsed();
    last.Post(); // handled once every press before it is
  });
  QTimer::singleShot(4000, &loop, &QEventLoop::quit);
  loop.exec();
  return {ticksHeld * 1000.0 / static_cast<double>(heldMs), static_cast<double>(last.longest) / 1e6,
          WidgetOf(form.Edit1->Native()).length() == length + presses};
}

// Keeps each run's time per tick, for the ratios printed at the end.
class Reporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> perTick;

  void ReportRuns(const std::vector<Run>& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.iterations > 0 && !r.error_occurred)
        perTick[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
};

} // namespace

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", OFFSCREEN_PLATFORM);
  const auto app = CreateApplication(argc, argv);
  for (const Size& s : Sizes) {
    benchmark::RegisterBenchmark((std::string("Tick/") + s.name).c_str(), Tick, s)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("LiteralTick/") + s.name).c_str(), LiteralTick, s)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark("SetWithTenMegabytes", SetWithTenMegabytes)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StrToFloat", TextToNumber)
      ->RangeMultiplier(10)
      ->Range(10, 10'000'000)
      ->Complexity(benchmark::oN)
      ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const std::string filter = benchmark::GetBenchmarkFilter();
  // --benchmark_filter=Fields: only the runs with a long text in a field.
  const bool fields = filter.empty() || filter == "." || filter == "all" || filter == "Fields";
  if (fields) {
    {
      // What the first window of a process loads once (fonts, style) is not the text's.
      TForm1 first;
      WidgetOf(first.Native()).show();
      QCoreApplication::processEvents();
    }
    std::printf("\nA focused field with a long text, the window ticking on its own for 3 s:\n");
    // The longest text laid out whole, where a key costs the most, then two laid out
    // around the caret.
    const FieldRun whole = FocusedField(TQtEdit::WholeLayoutLength);
    std::printf(
        "  %d units laid out whole   %5.1f ticks/s (at least 95), longest event wait %5.1f ms (at most "
        "50): %s\n",
        TQtEdit::WholeLayoutLength, whole.ticksPerSecond, whole.longestDelayMs,
        whole.ticksPerSecond >= 95 && whole.longestDelayMs <= 50 ? "met" : "MISSED");
    for (int megabytes : {1, 10}) {
      const FieldRun r = FocusedField(megabytes * 1'000'000);
      const bool met =
          r.ticksPerSecond >= 95 && r.longestDelayMs <= 50 && r.residentGrowthMb <= 3 * 2 * megabytes;
      std::printf(
          "  %2d MB   %5.1f ticks/s (at least 95), longest event wait %5.1f ms (at most 50), memory +%ld MB "
          "to %ld MB resident (the text is %d MB in UTF-16; at most three times that): %s\n",
          megabytes, r.ticksPerSecond, r.longestDelayMs, r.residentGrowthMb, r.residentMb, 2 * megabytes,
          met ? "met" : "MISSED");
    }
  }

  if (fields) {
    const HeldKeyRun r = HeldKey(100);
    std::printf(
        "\nA key held down in a field of 100 MB, 25 presses a second for 3 s:\n"
        "  %5.1f ticks/s (at least 90), the last press handled %5.1f ms after it was let go "
        "(at most 50), every press in the text: %s: %s\n",
        r.ticksPerSecond, r.backlogMs, r.nothingLost ? "yes" : "NO",
        r.ticksPerSecond >= 90 && r.backlogMs <= 50 && r.nothingLost ? "met" : "MISSED");
  }

  auto& t = reporter.perTick;
  if (!t.count("Tick/683x446") || !t.count("Tick/3840x2160") || !t.count("LiteralTick/3840x2160"))
    return 0; // a filtered run: no ratios to give
  const double growth = t["Tick/3840x2160"] / t["Tick/683x446"];
  const double saving = t["LiteralTick/3840x2160"] / t["Tick/3840x2160"];
  std::printf("\nOne tick at 3840x2160 / one tick at 683x446: %.2f (target at most 1.5): %s\n", growth,
              growth <= 1.5 ? "met" : "MISSED");
  std::printf("Plain tick / tick, both at 3840x2160: %.1f (target at least 8): %s\n", saving,
              saving >= 8 ? "met" : "MISSED");
  for (const Size& s : Sizes)
    std::printf("  %-10s tick %8.1f us   plain %8.1f us\n", s.name, t[std::string("Tick/") + s.name],
                t[std::string("LiteralTick/") + s.name]);
  return 0;
}
