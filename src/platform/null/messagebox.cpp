// The boxes on the null platform: recorded, with the test's steps run while each is
// open.

#include "platform/errors.h"
#include "platform/messagebox.h"
#include "platform/null/null.h"
#include "platform/openboxes.h"

#include <utility>

namespace {

std::vector<TNullBox> boxes;
std::function<void()> whileOpen;
bool stayOpen = false;
TOpenBoxes openBoxes;

void Open(std::u16string_view Text, bool Error)
{
  // Recorded before the steps run, so they can already find this box in NullBoxes.
  boxes.push_back({std::u16string(Text), Error});
  // A box that stays open is counted and does not run the steps.
  if (stayOpen) {
    openBoxes.Opened();
    return;
  }
  if (whileOpen)
    whileOpen();
}

} // namespace

std::vector<TNullBox>& NullBoxes()
{
  return boxes;
}

void SetWhileBoxOpen(std::function<void()> Steps)
{
  whileOpen = std::move(Steps);
}

void SetNullBoxesStayOpen(bool Stay)
{
  stayOpen = Stay;
}

int NullOpenBoxes()
{
  return openBoxes.Count();
}

void CloseNullBox()
{
  openBoxes.Closed();
}

void AfterOpenBoxes(std::function<void()> Then)
{
  // Boxes that close before returning are never counted, so with no others open Then runs at once.
  openBoxes.After(std::move(Then));
}

void ShowMessage(std::u16string_view Text)
{
  Open(Text, false);
}

void ShowErrorReport(std::u16string_view Text)
{
  Open(Text, true);
}
