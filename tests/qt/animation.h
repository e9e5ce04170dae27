#pragma once

// The window's timer goes on ticking inside every event loop a test runs, a box's
// among them. A test that lets it run judges the angles by the ticks that really
// came, never by how long it waited.

#include "core/floatrules.h"
#include "main.h"

#include <QObject>
#include <QTimer>

#include <cstddef>

inline void ResetAnimation()
{
  SpeedX = SpeedY = SpeedZ = 0;
  AngleX = AngleY = AngleZ = 0;
}

// Counts the ticks of a timer from its construction on.
class TickLog {
public:
  explicit TickLog(QTimer* Timer) : connection(QObject::connect(Timer, &QTimer::timeout, [this] { ++count; }))
  {
  }
  ~TickLog() { QObject::disconnect(connection); }
  TickLog(const TickLog&) = delete;
  TickLog& operator=(const TickLog&) = delete;

  std::size_t Count() const { return count; }

private:
  std::size_t count = 0;
  QMetaObject::Connection connection;
};

// Where an angle stands after Ticks ticks at Speed, each sum rounded as a tick does.
inline float AfterTicks(float Angle, float Speed, std::size_t Ticks)
{
  for (std::size_t i = 0; i < Ticks; ++i)
    TryStoreSingle(Angle, static_cast<long double>(Angle) + Speed);
  return Angle;
}
