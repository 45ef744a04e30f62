#pragma once

#include <QObject>
#include <QTimer>

namespace calls {

// Calls: the call state and the call commands. So far only TimerCall, which repeats the
// announcement of a ringing call.
class Calls : public QObject {
    Q_OBJECT
  public:
    explicit Calls(QObject* parent = nullptr);

    void stop();

  private:
    QTimer TimerCall;
};

}  // namespace calls
