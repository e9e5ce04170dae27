/*
 * Edits a UTF-16 text held in one array as a head, an unused gap and a tail. Replace moves the gap
 * to the edit and fills it, or rebuilds the text in a larger array when the result exceeds the
 * capacity. Insert does that rebuild in storage Ready allocated earlier, if position and lengths
 * still match.
 */
#include "core/textbuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Room left over when the text grows: an eighth of its length, so that a field of
// 100 MB asks for 12.5 MB more rather than doubling.
constexpr std::size_t MinimumSlack = 64;

} // namespace

void TTextBuffer::Copy(std::size_t From, std::size_t To, char16_t* Out) const
{
  const std::size_t gap = gapEnd - gapStart;
  if (From >= To)
    return;
  if (From < gapStart) {
    const std::size_t n = std::min(To, gapStart) - From;
    std::memcpy(Out, data.get() + From, n * sizeof(char16_t));
    Out += n;
    From += n;
  }
  // Characters at or past gapStart lie one gap length further on in the array.
  if (From < To)
    std::memcpy(Out, data.get() + From + gap, (To - From) * sizeof(char16_t));
}

void TTextBuffer::MoveGap(std::size_t To) const
{
  if (To < gapStart) {
    const std::size_t n = gapStart - To;
    // Source and destination overlap when the move is longer than the gap, hence memmove.
    std::memmove(data.get() + gapEnd - n, data.get() + To, n * sizeof(char16_t));
    gapStart -= n;
    gapEnd -= n;
  } else if (To > gapStart) {
    const std::size_t n = To - gapStart;
    std::memmove(data.get() + gapStart, data.get() + gapEnd, n * sizeof(char16_t));
    gapStart += n;
    gapEnd += n;
  }
}

std::size_t TTextBuffer::CapacityFor(std::size_t Length)
{
  // 800 characters get 900, while 100 get 164 through the minimum.
  return Length + std::max(Length / 8, MinimumSlack);
}

std::size_t TTextBuffer::BytesToReplace(std::size_t Removed, std::size_t Inserted) const
{
  const std::size_t length = Size() - Removed + Inserted;
  return length <= capacity ? 0 : CapacityFor(length) * sizeof(char16_t);
}

void TTextBuffer::Replace(std::size_t From, std::size_t To, std::u16string_view With)
{
  const std::size_t length = Size() - (To - From) + With.size();
  if (length > capacity) {
    const std::size_t grown = CapacityFor(length);
    std::unique_ptr<char16_t[]> next(new char16_t[grown]);
    Copy(0, From, next.get());
    if (!With.empty())
      std::memcpy(next.get() + From, With.data(), With.size() * sizeof(char16_t));
    const std::size_t tail = Size() - To;
    // The tail goes to the array's end, leaving all slack as the gap: replacing [4, 6) of 10
    // characters by 3 with grown at 75 gives a gap of [7, 71).
    Copy(To, Size(), next.get() + grown - tail);
    data = std::move(next);
    capacity = grown;
    gapStart = From + With.size();
    gapEnd = grown - tail;
    return;
  }
  MoveGap(From);
  // Widening the gap over the removed characters deletes them without a copy.
  gapEnd += To - From;
  if (!With.empty())
    std::memcpy(data.get() + gapStart, With.data(), With.size() * sizeof(char16_t));
  gapStart += With.size();
}

TTextBuffer::TReady TTextBuffer::Ready(std::size_t Length, std::size_t From, std::u16string_view With)
{
  TReady ready;
  ready.capacity = CapacityFor(Length + With.size());
  ready.data.reset(new char16_t[ready.capacity]);
  if (!With.empty())
    std::memcpy(ready.data.get() + From, With.data(), With.size() * sizeof(char16_t));
  ready.from = From;
  ready.length = Length;
  ready.inserted = With.size();
  return ready;
}

void TTextBuffer::Insert(std::size_t From, std::u16string_view With, TReady&& Ready)
{
  // Matching lengths guarantee that head and tail fit around the characters already placed at
  // From.
  if (!Ready.For(From, Size(), With.size())) {
    Replace(From, From, With);
    return;
  }
  const std::size_t tail = Size() - From;
  Copy(0, From, Ready.data.get());
  Copy(From, Size(), Ready.data.get() + Ready.capacity - tail);
  data = std::move(Ready.data);
  capacity = Ready.capacity;
  gapStart = From + With.size();
  gapEnd = capacity - tail;
}

std::u16string_view TTextBuffer::View() const
{
  // With the gap last, the text is contiguous from index 0.
  MoveGap(Size());
  return {data.get(), Size()};
}
