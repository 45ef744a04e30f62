#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

namespace platform {

// Milliseconds since an arbitrary start, wrapping like a 32-bit signed tick count.
// Injected wherever a behaviour measures time, so tests can move time by hand.
class TickClock {
  public:
    virtual ~TickClock() = default;
    virtual qint32 tickCount() const = 0;
};

// The real clock: monotonic, unaffected by changes of the wall-clock time.
class SteadyTickClock final : public TickClock {
  public:
    SteadyTickClock();
    qint32 tickCount() const override;

  private:
    QElapsedTimer timer_;
};

// A clock that moves only when told to.
class ManualTickClock final : public TickClock {
  public:
    explicit ManualTickClock(qint32 start = 0) : now_(static_cast<quint32>(start)) {}
    qint32 tickCount() const override { return static_cast<qint32>(now_); }
    void advance(qint32 milliseconds) { now_ += static_cast<quint32>(milliseconds); }

  private:
    quint32 now_;
};

}  // namespace platform
