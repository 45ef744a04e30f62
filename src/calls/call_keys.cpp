#include "calls/call_keys.h"

namespace calls {

namespace {
constexpr int kRinging = 4;
constexpr int kInProgress = 5;
}  // namespace

bool pageUpTaken(const CallKeysState& state) {
    return state.timerCall;
}

bool pageDownTaken(const CallKeysState& state) {
    if (!state.hasCall) {
        // Unreadable calls take the key only while one rings here: never for good.
        return state.activeCalls > 0 || (state.activeCalls < 0 && state.timerCall);
    }
    return state.timerCall || state.callStatus == kRinging || state.callStatus == kInProgress;
}

}  // namespace calls
