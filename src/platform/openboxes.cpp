/*
 * Counts open boxes and holds callbacks until none is left.
 */
#include "platform/openboxes.h"

#include "platform/errors.h"

void TOpenBoxes::Closed()
{
  if (open == 0 || --open > 0)
    return;
  std::vector<std::function<void()>> now;
  // Emptied first, so a callback that opens another box can queue new work without disturbing this
  // loop.
  now.swap(waiting);
  for (auto& then : now)
    Guarded(then);
}

void TOpenBoxes::After(std::function<void()> Then)
{
  if (open == 0)
    Then();
  else
    waiting.push_back(std::move(Then));
}
