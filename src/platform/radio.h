#pragma once

#include <QObject>

// Telling a radio player that a call starts or is over, so that it pauses for the call.
namespace platform {

class RadioNotice {
  public:
    static constexpr int kCallStarts = 0;
    static constexpr int kCallOver = 1;

    virtual ~RadioNotice() = default;
    // Mode 0: a call starts ringing; 1: the call is over. Never blocks the caller.
    virtual void NotifyRadio(int mode) = 0;
};

}  // namespace platform
