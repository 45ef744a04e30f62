#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <deque>
#include <functional>

#include "platform/radio.h"

class QDBusMessage;

// Pauses a radio player for a call, through the players' MPRIS interface on the bus.
//
// Call starts: among the bus names "org.mpris.MediaPlayer2.*", in name order, the first
// player whose Identity contains "Rádio" is paused if it is playing, and remembered by its
// unique bus name. Call over: that same player is resumed if it is still paused, and then
// forgotten; a player the user paused, resumed, stopped or closed is never touched.
//
// Every bus call is asynchronous and bounded by a timeout; notices are handled one at a
// time in the order they came, so NotifyRadio never blocks and a hung player only delays
// the notices after it. Without a connected bus every notice is ignored.
namespace platform {

class MprisRadio final : public QObject, public RadioNotice {
    Q_OBJECT
  public:
    // How long one bus call may take before the player is taken as absent.
    static constexpr int kCallTimeoutMs = 1000;

    explicit MprisRadio(QDBusConnection bus, QObject* parent = nullptr,
                        int callTimeoutMs = kCallTimeoutMs);

    void NotifyRadio(int mode) override;

    // True from a notice's arrival until the last queued notice has been handled.
    bool busy() const { return busy_; }

  signals:
    // The last queued notice has been handled (always from the event loop).
    void idle();

  private:
    using Reply = std::function<void(const QDBusMessage& reply)>;
    using Text = std::function<void(const QString& value)>;

    void startNext();
    void finishNotice();

    void call(const QString& service, const QString& path, const QString& interface,
              const QString& method, const QVariantList& arguments, Reply then);
    // Passes an empty string when the property cannot be read.
    void readProperty(const QString& owner, const QString& interface, const QString& property,
                      Text then);
    void callPlayer(const QString& owner, const QString& method, std::function<void(bool)> then);

    void pauseRadio();
    void findRadio(const QStringList& players, qsizetype index);
    void pauseIfPlaying(const QString& owner, const QString& identity);
    void resumeRadio();

    QDBusConnection bus_;
    int timeoutMs_;
    std::deque<int> queue_;
    bool busy_ = false;
    bool handling_ = false;  // a notice has started and not yet ended
    // The player this object paused: unique bus name (empty: none) and identity.
    QString pausedOwner_;
    QString pausedIdentity_;
};

}  // namespace platform
