/*
 * Tests the MPRIS radio pauser against fake media players on a private D-Bus. Each fake is a
 * virtual object on its own connection that answers property reads and records every other call. A
 * test adds players, builds an MprisRadio on a further connection, sends notices with NotifyRadio,
 * pumps the event loop until busy() is false, and then compares the calls each player received and
 * its final status. In these tests notice 0 pauses a playing radio, 1 resumes only a player the
 * radio itself paused, and other digits do nothing.
 */
#include "platform/mpris_radio.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "support/private_bus.h"
#include "support/qt_printers.h"

namespace {

using platform::MprisRadio;

const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kStopped = QStringLiteral("Stopped");
const QString kRadio = QStringLiteral("\u010cesk\u00fd rozhlas \u2013 R\u00e1dio Wave");

// Runs the event loop in slices of up to 20 ms until done() holds or the deadline passes, then
// checks done() once more so a condition met in the last slice still counts.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// A media player as another process shows it: the MPRIS root interface (Identity) and the
// Player interface (PlaybackStatus, Pause, Play) at the MPRIS path, properties served
// through org.freedesktop.DBus.Properties.Get. Pause and Play change the status as a real
// player does. A silent player takes every call and never answers, like a hung one.
class FakePlayer : public QDBusVirtualObject {
  public:
    QString identity;
    QString status;
    bool silent = false;
    QStringList received;  // every call but property reads: "Pause", "Play", or in full

    // Offers no introspection data; calls and property reads are answered directly in
    // handleMessage.
    QString introspect(const QString& /*path*/) const override { return {}; }

    // Property Gets are answered and not recorded. Any other call is first recorded, as the bare
    // member on the Player interface and as interface.member elsewhere. Pause then turns only
    // Playing into Paused, so a paused or stopped player keeps its status; Play always sets
    // Playing; anything else gets an UnknownMethod error. Every branch returns true, so the bus
    // treats each message as handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (silent) {
            return true;
        }
        const QString interface = message.interface();
        const QString member = message.member();
        if (interface == QLatin1String("org.freedesktop.DBus.Properties") &&
            member == QLatin1String("Get")) {
            bus.send(property(message));
            return true;
        }
        const bool player = interface == QLatin1String("org.mpris.MediaPlayer2.Player");
        received << (player ? member : interface + QLatin1Char('.') + member);
        if (player && member == QLatin1String("Pause")) {
            if (status == kPlaying) {
                status = kPaused;
            }
        } else if (player && member == QLatin1String("Play")) {
            status = kPlaying;
        } else {
            bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
            return true;
        }
        bus.send(message.createReply());
        return true;
    }

  private:
    // Get carries the interface name and then the property name. Only Identity and PlaybackStatus
    // are served, each wrapped in a QDBusVariant; anything else is an UnknownProperty error naming
    // both.
    QDBusMessage property(const QDBusMessage& get) const {
        const QString interface = get.arguments().value(0).toString();
        const QString name = get.arguments().value(1).toString();
        if (interface == QLatin1String("org.mpris.MediaPlayer2") &&
            name == QLatin1String("Identity")) {
            return get.createReply(QVariant::fromValue(QDBusVariant(identity)));
        }
        if (interface == QLatin1String("org.mpris.MediaPlayer2.Player") &&
            name == QLatin1String("PlaybackStatus")) {
            return get.createReply(QVariant::fromValue(QDBusVariant(status)));
        }
        return get.createErrorReply(QDBusError::UnknownProperty,
                                    interface + QLatin1Char(' ') + name);
    }
};

class MprisRadioBus : public PrivateBusTest {
  protected:
    // A player on a connection of its own, under "org.mpris.MediaPlayer2.<suffix>".
    FakePlayer& addPlayer(const QString& suffix, const QString& identity, const QString& status) {
        // Each player gets its own connection, so it owns its name alone and can leave the bus
        // without taking the others with it.
        QDBusConnection bus = connect();
        // unique_ptr keeps each FakePlayer at a fixed address while players_ grows, so the
        // returned reference and the pointer registered with the bus stay valid.
        auto& player = *players_.emplace_back(std::make_unique<FakePlayer>());
        player.identity = identity;
        player.status = status;
        EXPECT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player));
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + suffix));
        // Kept at the same index as the player so leave() can find the connection to close; the
        // name is the last entry of connectionNames_.
        playerConnections_.push_back(connectionNames_.last());
        return player;
    }

    // The player's process ends: its connection closes and the bus forgets its names.
    void leave(const FakePlayer& player, const QString& suffix) {
        for (size_t i = 0; i < players_.size(); ++i) {
            if (players_[i].get() == &player) {
                QDBusConnection::disconnectFromBus(playerConnections_[i]);
            }
        }
        // A separate connection watches the bus until the well-known name is gone, so a player
        // added under the same name afterwards is a new owner.
        QDBusConnection watcher = connect();
        const QString name = QStringLiteral("org.mpris.MediaPlayer2.") + suffix;
        ASSERT_TRUE(pumpUntil([&] { return !watcher.interface()->isServiceRegistered(name); }));
    }

    static void waitIdle(const MprisRadio& radio) {
        // Fails the test if the queue has not drained within pumpUntil's default 5 seconds.
        ASSERT_TRUE(pumpUntil([&] { return !radio.busy(); }));
    }

    std::vector<std::unique_ptr<FakePlayer>> players_;
    std::vector<QString> playerConnections_;
};

TEST_F(MprisRadioBus, PausesARadioForTheCallAndResumesOnlyWhatItPaused) {
    FakePlayer& player = addPlayer(QStringLiteral("wave"), kRadio, kPlaying);
    struct Case {
        const char* what;
        QString identity;
        QString before;
        // A run of digits is sent as notices back to back, then the queue is let run out;
        // any other step is a status the user gives the player.
        QStringList steps;
        QStringList received;
        QString after;
    };
    const QStringList pausePlay{QStringLiteral("Pause"), QStringLiteral("Play")};
    const QStringList pause{QStringLiteral("Pause")};
    // In "a second call rings while paused", the second 0 finds the player Paused and sends
    // nothing. In "resumed once only", a second 1 does not undo the user's later pause. When the
    // user sets a status during the call, no Play follows. Identities "Radio Beat" and "rádio" are
    // left alone.
    const Case cases[] = {
        {"paused then resumed", kRadio, kPlaying, {"0", "1"}, pausePlay, kPlaying},
        {"notices back to back keep their order", kRadio, kPlaying, {"01"}, pausePlay, kPlaying},
        {"a second call rings while paused",
         kRadio,
         kPlaying,
         {"0", "0", "1"},
         pausePlay,
         kPlaying},
        {"resumed once only", kRadio, kPlaying, {"0", "1", kPaused, "1"}, pausePlay, kPaused},
        {"paused by the user before the call", kRadio, kPaused, {"0", "1"}, {}, kPaused},
        {"stopped before the call", kRadio, kStopped, {"0", "1"}, {}, kStopped},
        {"resumed by the user during the call",
         kRadio,
         kPlaying,
         {"0", kPlaying, "1"},
         pause,
         kPlaying},
        {"stopped by the user during the call",
         kRadio,
         kPlaying,
         {"0", kStopped, "1"},
         pause,
         kStopped},
        {"call over without a call", kRadio, kPaused, {"1"}, {}, kPaused},
        {"unknown notices", kRadio, kPlaying, {"2", "9"}, {}, kPlaying},
        {"not a radio", QStringLiteral("Radio Beat"), kPlaying, {"0", "1"}, {}, kPlaying},
        {"lower-case r", QStringLiteral("rádio"), kPlaying, {"0", "1"}, {}, kPlaying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh radio per case, with the shared player's identity, status and call log reset, so
        // nothing a radio remembers carries into the next case.
        MprisRadio radio(connect());
        player.identity = c.identity;
        player.status = c.before;
        player.received.clear();
        for (const QString& step : c.steps) {
            // A step not starting with a digit is a status set directly on the player, as the user
            // would set it.
            if (!step.front().isDigit()) {
                player.status = step;
                continue;
            }
            // Every digit of a step is sent before the queue is waited on, so "01" puts two
            // notices in the queue at once.
            for (const QChar mode : step) {
                radio.NotifyRadio(mode.digitValue());
            }
            waitIdle(radio);
        }
        EXPECT_EQ(player.received, c.received);
        EXPECT_EQ(player.status.toStdString(), c.after.toStdString());
    }
}

TEST_F(MprisRadioBus, OnlyTheFirstRadioByNameIsLookedAt) {
    // Started out of name order, so neither start order nor unique names give the order.
    FakePlayer& c = addPlayer(QStringLiteral("c"), QStringLiteral("Rádio C"), kPlaying);
    FakePlayer& a = addPlayer(QStringLiteral("a"), QStringLiteral("Přehrávač"), kPlaying);
    FakePlayer& b = addPlayer(QStringLiteral("b"), QStringLiteral("Rádio B"), kPaused);

    // Player a's identity isn't a radio one and c sorts after b, so b is the first radio by name.
    // With b paused, notice 0 leaves all three alone, including c although it plays.
    MprisRadio radio(connect());
    radio.NotifyRadio(0);
    waitIdle(radio);
    EXPECT_EQ(a.received, QStringList());
    EXPECT_EQ(b.received, QStringList());
    EXPECT_EQ(c.received, QStringList()) << "only the first radio counts, even when paused";

    // Once b plays, it alone is paused and then resumed.
    b.status = kPlaying;
    radio.NotifyRadio(0);
    radio.NotifyRadio(1);
    waitIdle(radio);
    EXPECT_EQ(a.received, QStringList());
    EXPECT_EQ(b.received, (QStringList{QStringLiteral("Pause"), QStringLiteral("Play")}));
    EXPECT_EQ(c.received, QStringList());
}

// A new player under the same name is another player: the user started it, we did not
// pause it.
TEST_F(MprisRadioBus, APlayerThatLeftIsNotConfusedWithItsSuccessor) {
    FakePlayer& first = addPlayer(QStringLiteral("wave"), kRadio, kPlaying);
    MprisRadio radio(connect());
    radio.NotifyRadio(0);
    waitIdle(radio);
    ASSERT_EQ(first.received, QStringList{QStringLiteral("Pause")});

    // The first player leaves while paused. The second takes its name already Paused, so a Play
    // reaching it would mean the radio mistook it for the player it paused.
    leave(first, QStringLiteral("wave"));
    FakePlayer& second = addPlayer(QStringLiteral("wave"), kRadio, kPaused);
    radio.NotifyRadio(1);
    waitIdle(radio);
    EXPECT_EQ(second.received, QStringList());
    EXPECT_EQ(second.status.toStdString(), kPaused.toStdString());
}

TEST_F(MprisRadioBus, AHungPlayerDelaysOnlyTheQueue) {
    constexpr int kTimeoutMs = 300;
    FakePlayer& hung = addPlayer(QStringLiteral("a"), QStringLiteral("Rádio A"), kPlaying);
    hung.silent = true;
    FakePlayer& radioB = addPlayer(QStringLiteral("b"), QStringLiteral("Rádio B"), kPlaying);
    // A 300 ms call timeout; player a comes first by name and never answers.
    MprisRadio radio(connect(), nullptr, kTimeoutMs);

    // The notices return before anything was asked; while the hung player keeps its
    // answer (well within the timeout) the queue waits, and then goes on.
    radio.NotifyRadio(0);
    radio.NotifyRadio(1);
    EXPECT_TRUE(radio.busy());
    // A third of the timeout in, the calls to a are still pending, so the queue stays busy and b
    // has received nothing.
    QTest::qWait(kTimeoutMs / 3);
    EXPECT_TRUE(radio.busy());
    EXPECT_TRUE(radioB.received.isEmpty()) << radioB.received.join(u' ').toStdString();

    // Once the calls to a have timed out, b is expected to get Pause then Play and end up Playing.
    waitIdle(radio);
    EXPECT_EQ(radioB.received, (QStringList{QStringLiteral("Pause"), QStringLiteral("Play")}));
    EXPECT_EQ(radioB.status.toStdString(), kPlaying.toStdString());
}

TEST(MprisRadio, WithoutABusNoticesAreIgnored) {
    // A connection looked up by a name that was never connected is not connected, so the radio has
    // no bus to call.
    MprisRadio radio(QDBusConnection(QStringLiteral("none")));
    int idle = 0;
    QObject::connect(&radio, &MprisRadio::idle, [&] { ++idle; });
    radio.NotifyRadio(0);
    radio.NotifyRadio(1);
    EXPECT_FALSE(radio.busy());
    // Events are processed so that a queued idle signal would arrive; the test expects none.
    QCoreApplication::processEvents();
    EXPECT_EQ(idle, 0);
}

}  // namespace
