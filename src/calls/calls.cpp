#include "calls/calls.h"

namespace calls {

Calls::Calls(QObject* parent) : QObject(parent) {
    TimerCall.setInterval(3000);
}

void Calls::stop() {
    TimerCall.stop();
}

}  // namespace calls
