#pragma once

// Room for only a little more address space than the process has mapped, for as long
// as it lives: an allocation past it fails, as where memory runs out. The limit is
// the soft one, which a process may raise back.

#include <sys/resource.h>

#include <fstream>
#include <string>

class TAddressSpaceLimit {
public:
  explicit TAddressSpaceLimit(rlim_t RoomBytes)
  {
    ok = getrlimit(RLIMIT_AS, &limit) == 0;
    was = limit.rlim_cur;
    limit.rlim_cur = InUse() + RoomBytes;
    ok = ok && setrlimit(RLIMIT_AS, &limit) == 0;
  }
  ~TAddressSpaceLimit()
  {
    limit.rlim_cur = was;
    setrlimit(RLIMIT_AS, &limit);
  }
  TAddressSpaceLimit(const TAddressSpaceLimit&) = delete;
  TAddressSpaceLimit& operator=(const TAddressSpaceLimit&) = delete;

  bool Ok() const { return ok; }

  // The address space the process has mapped, in bytes.
  static rlim_t InUse()
  {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmSize:", 0) == 0)
        return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
    return 0;
  }

private:
  rlimit limit{};
  rlim_t was = 0;
  bool ok = false;
};
