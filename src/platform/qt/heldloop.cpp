#include "platform/qt/heldloop.h"

#include <utility>

namespace {

TLoopHolder holder;
thread_local bool ticking = false;
bool holding = false;
// Written on the ticking thread alone, read once it has ended.
std::optional<std::u16string> report;

} // namespace

void SetLoopHolder(TLoopHolder Holder)
{
  holder = std::move(Holder);
}

void HoldTheLoop(const THeldWork& Work, THeld Where)
{
  // Held already (a paste of the program's own clipboard, whose making holds it too),
  // or no window to tick.
  if (!holder || holding || ticking)
    return Work();
  holding = true;
  try {
    holder(Work, Where);
  } catch (...) {
    holding = false;
    throw;
  }
  holding = false;
}

TTickingAside::TTickingAside()
{
  ticking = true;
}

TTickingAside::~TTickingAside()
{
  ticking = false;
}

bool TickingAside()
{
  return ticking;
}

void KeepReportAside(std::u16string_view Text)
{
  if (!report)
    report = std::u16string(Text);
}

bool ReportedAside()
{
  return report.has_value();
}

std::optional<std::u16string> TakeReportAside()
{
  return std::exchange(report, std::nullopt);
}
