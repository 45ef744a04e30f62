#include "platform/tick_clock.h"

namespace platform {

SteadyTickClock::SteadyTickClock() {
    timer_.start();
}

qint32 SteadyTickClock::tickCount() const {
    // Wraps modulo 2^32 like a Windows tick count; computed unsigned to avoid overflow.
    return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(timer_.elapsed())));
}

}  // namespace platform
