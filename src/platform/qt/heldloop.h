#pragma once

// Work that holds the event loop where it stands: Qt's own read of another program's
// Wayland clipboard, which waits on the GUI thread until the text is all in (seconds,
// for a gigabyte), handling no event meanwhile. The window that can keep its ticks
// going meanwhile, on a thread of their own, says how; elsewhere the work just runs.
// The two never meet: the work is Qt's read and the text's own making ready, and the
// ticks touch no widget, their frames going to the frames' own Wayland buffers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

using THeldWork = std::function<void()>;
// Inside Qt's own event code (Within), the window does not move first: it paints
// there only what lies in it already. Qt then sends what the work made, on the same
// thread (on Wayland, the whole at once into the reader's pipe): the ticks go on past
// the work until the loop delivers its next event.
enum class THeld { FromAnEvent, WithinQtsEventCode };
using TLoopHolder = std::function<void(const THeldWork&, THeld)>;

// The holder the window gives, until it gives an empty one.
void SetLoopHolder(TLoopHolder Holder);
void HoldTheLoop(const THeldWork& Work, THeld Where = THeld::FromAnEvent);

// The thread that ticks while the loop is held, for as long as it lives.
class TTickingAside {
public:
  TTickingAside();
  ~TTickingAside();
  TTickingAside(const TTickingAside&) = delete;
  TTickingAside& operator=(const TTickingAside&) = delete;
};
bool TickingAside();

// An error report made there waits for the loop (no box opens off its thread): the
// first is kept, and the ticks stop with it. Reported: whether one waits.
void KeepReportAside(std::u16string_view Text);
bool ReportedAside();
std::optional<std::u16string> TakeReportAside();
