#include "platform/mpris_radio.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <utility>

#include "platform/debug_output.h"
#include "platform/step.h"

namespace platform {

namespace {

const QString kNamePrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRadioMark = QStringLiteral("R\u00e1dio");
const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

// The reply's first value, or an invalid QVariant for an error or a timeout.
QVariant firstValue(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage) {
        return {};
    }
    return reply.arguments().value(0);
}

}  // namespace

MprisRadio::MprisRadio(QDBusConnection bus, QObject* parent, int callTimeoutMs)
    : QObject(parent), bus_(std::move(bus)), timeoutMs_(callTimeoutMs) {}

void MprisRadio::NotifyRadio(int mode) {
    if ((mode != kCallStarts && mode != kCallOver) || !bus_.isConnected()) {
        return;
    }
    queue_.push_back(mode);
    if (!busy_) {
        busy_ = true;
        QMetaObject::invokeMethod(this, &MprisRadio::startNext, Qt::QueuedConnection);
    }
}

void MprisRadio::startNext() {
    handling_ = true;
    const int mode = queue_.front();
    queue_.pop_front();
    if (mode == kCallStarts) {
        pauseRadio();
    } else {
        resumeRadio();
    }
}

// Each notice ends here once; a second end (a failed step after the end) is ignored. The
// next notice starts from the event loop, so a long queue of notices that end at once does
// not nest.
void MprisRadio::finishNotice() {
    if (!std::exchange(handling_, false)) {
        return;
    }
    if (!queue_.empty()) {
        QMetaObject::invokeMethod(this, &MprisRadio::startNext, Qt::QueuedConnection);
        return;
    }
    busy_ = false;
    emit idle();
}

// Every continuation ends its notice or starts exactly one further call as its last act;
// one that fails ends the notice, so the queue always moves on.
void MprisRadio::call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments, Reply then) {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, then = std::move(then)](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                const QDBusMessage reply = done->reply();
                if (!step([&] { then(reply); })) {
                    finishNotice();
                }
            });
}

void MprisRadio::readProperty(const QString& owner, const QString& interface,
                              const QString& property, Text then) {
    call(owner, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
         {interface, property}, [then = std::move(then)](const QDBusMessage& reply) {
             then(firstValue(reply).value<QDBusVariant>().variant().toString());
         });
}

void MprisRadio::callPlayer(const QString& owner, const QString& method,
                            std::function<void(bool)> then) {
    call(owner, kPath, kPlayerInterface, method, {},
         [then = std::move(then)](const QDBusMessage& reply) {
             then(reply.type() == QDBusMessage::ReplyMessage);
         });
}

void MprisRadio::pauseRadio() {
    call(kBusService, kBusPath, kBusService, QStringLiteral("ListNames"), {},
         [this](const QDBusMessage& reply) {
             QStringList players;
             for (const QString& name : firstValue(reply).toStringList()) {
                 if (name.startsWith(kNamePrefix)) {
                     players << name;
                 }
             }
             players.sort();
             findRadio(players, 0);
         });
}

// Looks at players[index] and on: the first whose identity names a radio is the one. A
// player is addressed by its unique name from here on, so every call reaches the same
// process even if the well-known name changes hands meanwhile.
void MprisRadio::findRadio(const QStringList& players, qsizetype index) {
    if (index >= players.size()) {
        finishNotice();
        return;
    }
    call(kBusService, kBusPath, kBusService, QStringLiteral("GetNameOwner"), {players.at(index)},
         [this, players, index](const QDBusMessage& reply) {
             const QString owner = firstValue(reply).toString();
             if (owner.isEmpty()) {  // it left meanwhile
                 findRadio(players, index + 1);
                 return;
             }
             readProperty(owner, kRootInterface, QStringLiteral("Identity"),
                          [this, players, index, owner](const QString& identity) {
                              if (identity.contains(kRadioMark)) {
                                  pauseIfPlaying(owner, identity);
                              } else {
                                  findRadio(players, index + 1);
                              }
                          });
         });
}

// A radio that is not playing is left alone, and so is the memory of one paused earlier:
// during a second call the radio is still paused by us and must come back afterwards.
void MprisRadio::pauseIfPlaying(const QString& owner, const QString& identity) {
    readProperty(owner, kPlayerInterface, QStringLiteral("PlaybackStatus"),
                 [this, owner, identity](const QString& status) {
                     if (status != kPlaying) {
                         finishNotice();
                         return;
                     }
                     callPlayer(owner, QStringLiteral("Pause"), [this, owner, identity](bool ok) {
                         if (ok) {
                             pausedOwner_ = owner;
                             pausedIdentity_ = identity;
                             OutputDebugString(QStringLiteral("radio: paused ") + identity);
                         }
                         finishNotice();
                     });
                 });
}

// Only a player still paused is resumed: any other state is the user's own choice. A player
// that left the bus no longer answers at its unique name.
void MprisRadio::resumeRadio() {
    const QString owner = std::exchange(pausedOwner_, QString());
    const QString identity = std::exchange(pausedIdentity_, QString());
    if (owner.isEmpty()) {
        finishNotice();
        return;
    }
    readProperty(owner, kPlayerInterface, QStringLiteral("PlaybackStatus"),
                 [this, owner, identity](const QString& status) {
                     if (status != kPaused) {
                         finishNotice();
                         return;
                     }
                     callPlayer(owner, QStringLiteral("Play"), [this, identity](bool ok) {
                         if (ok) {
                             OutputDebugString(QStringLiteral("radio: resumed ") + identity);
                         }
                         finishNotice();
                     });
                 });
}

}  // namespace platform
