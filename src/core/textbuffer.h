#pragma once

// A text kept with a gap at the place of its last edit, so that typing into a text
// of any length costs what typing into a short one does: an edit moves the gap to
// its place, as far as the caret moved since the last one, and fills it.

#include <cstddef>
#include <memory>
#include <string_view>

class TTextBuffer {
public:
  std::size_t Size() const { return capacity - (gapEnd - gapStart); }
  char16_t At(std::size_t Index) const
  {
    return Index < gapStart ? data[Index] : data[Index + gapEnd - gapStart];
  }
  // Copies the characters [From, To) to Out.
  void Copy(std::size_t From, std::size_t To, char16_t* Out) const;
  // Replaces [From, To) by With, which must not be a view into this text. A failed
  // allocation throws before anything has changed.
  void Replace(std::size_t From, std::size_t To, std::u16string_view With);
  // The whole text in one piece, valid until the next edit (the gap moves to the end).
  std::u16string_view View() const;
  // What an edit that removes Removed characters and inserts Inserted would allocate.
  std::size_t BytesToReplace(std::size_t Removed, std::size_t Inserted) const;

  // The costly part of inserting With at From into a text of Length characters, done
  // ahead on any thread: the storage, and With copied into it. Replace takes it up
  // for that very insert, copying only the text around it.
  struct TReady {
    std::unique_ptr<char16_t[]> data;
    std::size_t capacity = 0, from = 0, length = 0, inserted = 0;
    bool For(std::size_t From, std::size_t Length, std::size_t Inserted) const
    {
      return data && from == From && length == Length && inserted == Inserted;
    }
  };
  static TReady Ready(std::size_t Length, std::size_t From, std::u16string_view With);
  // Inserts With at From, in storage made ready for it where it fits this text, as
  // the other Replace does otherwise.
  void Insert(std::size_t From, std::u16string_view With, TReady&& Ready);

private:
  void MoveGap(std::size_t To) const;
  static std::size_t CapacityFor(std::size_t Length);

  mutable std::unique_ptr<char16_t[]> data;
  std::size_t capacity = 0;
  mutable std::size_t gapStart = 0;
  mutable std::size_t gapEnd = 0;
};
