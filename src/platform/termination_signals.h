#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <array>
#include <memory>

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that made this object.
// The handler only writes the signal's number into a pipe; everything else happens in the
// event loop, where it is safe. One instance at a time; the destructor restores the
// default handlers.
class TerminationSignals : public QObject {
    Q_OBJECT
  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False when the pipe or a handler could not be set up; the signals then end the
    // process as they do by default.
    bool installed() const { return installed_; }

  signals:
    void received(int signalNumber);

  private:
    void readPending();

    std::array<int, 2> pipe_{-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

}  // namespace platform
