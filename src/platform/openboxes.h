#pragma once

// The boxes open where a box returns at once and stays open (the browser's, and the
// null platform's when a test asks for it): how many, and what waits for them all to
// close (AfterOpenBoxes).

#include <functional>
#include <vector>

class TOpenBoxes {
public:
  void Opened() { ++open; }
  // One closed: with the last, what waited runs, in order.
  void Closed();
  // Then runs now if no box is open, else once the last one closes.
  void After(std::function<void()> Then);
  int Count() const { return open; }

private:
  int open = 0;
  std::vector<std::function<void()>> waiting;
};
