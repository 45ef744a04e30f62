#pragma once

// When PageUp and PageDown belong to the call handling. The same rules decide whether a key
// pressed anywhere on the desktop is taken, and whether it must be taken from the other
// applications before it is pressed. Pure.
namespace calls {

struct CallKeysState {
    bool timerCall = false;  // TimerCall runs: a call rings, or was answered and not ended here
    bool hasCall = false;    // oCall is set
    int callStatus = 0;      // oCall's status; 0 when it is none or cannot be read
    // The client's active calls, read only without oCall; -1 when reading them failed.
    int activeCalls = 0;
};

// PageUp answers (or names the answered call) while TimerCall runs.
bool pageUpTaken(const CallKeysState& state);
// PageDown ends the program's call while it rings or goes on, and without one any call the
// client has. When the client's calls cannot be read it is taken while TimerCall runs.
bool pageDownTaken(const CallKeysState& state);

}  // namespace calls
