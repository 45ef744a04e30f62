#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <future>
#include <optional>

#include "support/private_bus.h"
#include "support/qt_printers.h"

namespace {

using platform::SingleInstance;

// Runs the event loop until `done` holds or `timeoutMs` passes; returns `done()`.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// Lets already queued work run, for checks that something did NOT happen.
void settle() {
    pumpUntil([] { return false; }, 200);
}

// What the published object's handlers have been asked to do.
struct Calls {
    int activate = 0;
    int close = 0;
    QStringList recipients;

    SingleInstance::Handlers handlers() {
        return {[this] { ++activate; }, [this](const QString& r) { recipients << r; },
                [this] { ++close; }};
    }
};

class SingleInstanceBus : public PrivateBusTest {
  protected:
    // A plain method call on the published object, as a desktop or script would send it.
    static QDBusPendingCall send(QDBusConnection& from, const char* interface, const char* method,
                                 const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("cz.korvath.Pellamor"), QStringLiteral("/cz/korvath/Pellamor"),
            QLatin1String(interface), QLatin1String(method));
        call.setArguments(arguments);
        return from.asyncCall(call);
    }

    static QDBusMessage replyTo(QDBusPendingCall pending) {
        pumpUntil([&] { return pending.isFinished(); });
        return pending.reply();
    }

    // activateFirst blocks on calls the first instance answers from this same thread's
    // event loop, so it runs on a worker while this thread keeps the loop going.
    static bool activateFrom(SingleInstance& second) {
        std::future<bool> result =
            std::async(std::launch::async, [&] { return second.activateFirst(); });
        pumpUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            3 * SingleInstance::kCallTimeoutMs);
        return result.get();
    }
};

TEST_F(SingleInstanceBus, FirstClaimWinsUntilItWithdraws) {
    SingleInstance first(connect());
    SingleInstance second(connect());

    EXPECT_EQ(first.claim(), SingleInstance::Claim::First);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::Second);
    EXPECT_EQ(second.claim(), SingleInstance::Claim::Second);

    ASSERT_TRUE(first.publish({}));
    first.withdraw();
    first.withdraw();
    EXPECT_FALSE(first.published());

    EXPECT_EQ(second.claim(), SingleInstance::Claim::First);
    EXPECT_EQ(first.claim(), SingleInstance::Claim::Second);
}

TEST_F(SingleInstanceBus, DestructorGivesUpTheName) {
    SingleInstance second(connect());
    {
        SingleInstance first(connect());
        ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
        ASSERT_TRUE(first.publish({}));
    }
    EXPECT_EQ(second.claim(), SingleInstance::Claim::First);
}

TEST_F(SingleInstanceBus, SecondActivatesOnlyAPublishedFirst) {
    SingleInstance first(connect());
    SingleInstance second(connect());
    Calls calls;

    EXPECT_FALSE(activateFrom(second)) << "nobody owns the name yet";

    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    ASSERT_EQ(second.claim(), SingleInstance::Claim::Second);
    EXPECT_FALSE(activateFrom(second)) << "the first instance is still loading";

    ASSERT_TRUE(first.publish(calls.handlers()));
    EXPECT_TRUE(activateFrom(second));
    EXPECT_TRUE(pumpUntil([&] { return calls.activate > 0; }));
    settle();
    EXPECT_EQ(calls.activate, 1);
    EXPECT_EQ(calls.close, 0);
    EXPECT_TRUE(calls.recipients.isEmpty());

    first.withdraw();
    EXPECT_FALSE(activateFrom(second));
}

// Owns the name in place of a first instance: shows `interfaces` when introspected and
// records, then answers, every other call.
class StandInOwner : public QDBusVirtualObject {
  public:
    QString interfaces;
    bool refuse = false;
    QStringList received;  // "interface.member signature"

    QString introspect(const QString& /*path*/) const override { return interfaces; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        // QtDBus hands a single-node virtual object its introspection calls too.
        if (message.member() == QLatin1String("Introspect")) {
            bus.send(message.createReply(QStringLiteral("<node>%1</node>").arg(interfaces)));
            return true;
        }
        received << message.interface() + QLatin1Char('.') + message.member() + QLatin1Char(' ') +
                        message.signature();
        bus.send(refuse ? message.createErrorReply(QDBusError::AccessDenied, QStringLiteral("no"))
                        : message.createReply());
        return true;
    }
};

TEST_F(SingleInstanceBus, ActivationIsSentOnlyToAnOwnerThatShowsTheInterface) {
    QDBusConnection ownerBus = connect();
    StandInOwner owner;
    ASSERT_TRUE(ownerBus.registerService(QStringLiteral("cz.korvath.Pellamor")));
    ASSERT_TRUE(ownerBus.registerVirtualObject(QStringLiteral("/cz/korvath/Pellamor"), &owner));
    SingleInstance second(connect());
    ASSERT_EQ(second.claim(), SingleInstance::Claim::Second);

    const QString application = QStringLiteral(
        "<interface name=\"org.freedesktop.Application\"><method name=\"Activate\">"
        "<arg type=\"a{sv}\" direction=\"in\"/></method></interface>");
    const QStringList activate{QStringLiteral("org.freedesktop.Application.Activate a{sv}")};
    struct Case {
        const char* what;
        QString interfaces;
        bool refuse;
        bool activated;
        QStringList received;
    };
    const Case cases[] = {
        {"still loading", QString(), false, false, {}},
        {"another interface only",
         QStringLiteral("<interface name=\"cz.korvath.Pellamor\"/>"),
         false,
         false,
         {}},
        {"ready", application, false, true, activate},
        {"ready but refusing", application, true, false, activate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.interfaces = c.interfaces;
        owner.refuse = c.refuse;
        owner.received.clear();
        EXPECT_EQ(activateFrom(second), c.activated);
        settle();
        EXPECT_EQ(owner.received, c.received);
    }
    ownerBus.unregisterObject(QStringLiteral("/cz/korvath/Pellamor"));
}

TEST_F(SingleInstanceBus, PlainCallsReachTheHandlers) {
    SingleInstance first(connect());
    QDBusConnection caller = connect();
    Calls calls;
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    ASSERT_TRUE(first.publish(calls.handlers()));

    struct Case {
        const char* interface;
        const char* method;
        QVariantList arguments;
        int activate;
        int close;
        QStringList recipients;
    };
    const QString jana = QStringLiteral("Jana Nováková");
    const Case cases[] = {
        {"cz.korvath.Pellamor", "PhCall", {jana}, 0, 0, {jana}},
        {"cz.korvath.Pellamor", "Close", {}, 0, 1, {}},
        {"org.freedesktop.Application", "Activate", {QVariantMap()}, 1, 0, {}},
        {"org.freedesktop.Application",
         "Open",
         {QStringList{QStringLiteral("file:///tmp/x")}, QVariantMap()},
         1,
         0,
         {}},
        {"org.freedesktop.Application",
         "ActivateAction",
         {QStringLiteral("quit"), QVariant::fromValue(QVariantList{}), QVariantMap()},
         0,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        calls = Calls{};
        const QDBusMessage reply = replyTo(send(caller, c.interface, c.method, c.arguments));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        settle();
        EXPECT_EQ(calls.activate, c.activate);
        EXPECT_EQ(calls.close, c.close);
        EXPECT_EQ(calls.recipients, c.recipients);
    }

    // Publishing again replaces the handlers; with none, every call is still answered.
    ASSERT_TRUE(first.publish({}));
    calls = Calls{};
    for (const Case& c : cases) {
        EXPECT_EQ(replyTo(send(caller, c.interface, c.method, c.arguments)).type(),
                  QDBusMessage::ReplyMessage)
            << c.method;
    }
    settle();
    EXPECT_EQ(calls.activate + calls.close + calls.recipients.size(), 0);

    // The object answers introspection with both interfaces, as a desktop sees it.
    const QDBusMessage xml =
        replyTo(send(caller, "org.freedesktop.DBus.Introspectable", "Introspect"));
    ASSERT_EQ(xml.type(), QDBusMessage::ReplyMessage);
    const QString text = xml.arguments().value(0).toString();
    EXPECT_TRUE(text.contains(QLatin1String("<interface name=\"cz.korvath.Pellamor\">")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("<interface name=\"org.freedesktop.Application\">")))
        << text.toStdString();
}

TEST_F(SingleInstanceBus, RecipientTextIsPassedOnCapped) {
    SingleInstance first(connect());
    QDBusConnection caller = connect();
    Calls calls;
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    ASSERT_TRUE(first.publish(calls.handlers()));

    const QString smiley = QStringLiteral("\U0001F600");
    struct Case {
        QString sent;
        QString received;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("+420 777\t123\n456\x01\x1b[2J"),
         QStringLiteral("+420 777\t123\n456\x01\x1b[2J")},
        {QString(1024, QLatin1Char('x')), QString(1024, QLatin1Char('x'))},
        {QString(200000, QLatin1Char('x')), QString(1024, QLatin1Char('x'))},
        // A character made of two UTF-16 units is not cut in half at the cap.
        {QString(1023, QLatin1Char('x')) + smiley, QString(1023, QLatin1Char('x'))},
        {QString(1022, QLatin1Char('x')) + smiley + QLatin1Char('y'),
         QString(1022, QLatin1Char('x')) + smiley},
    };
    for (const Case& c : cases) {
        calls = Calls{};
        const QDBusMessage reply = replyTo(send(caller, "cz.korvath.Pellamor", "PhCall", {c.sent}));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments(), QVariantList{0});
        ASSERT_TRUE(pumpUntil([&] { return !calls.recipients.isEmpty(); })) << c.sent.size();
        EXPECT_EQ(calls.recipients, QStringList{c.received}) << c.sent.left(40).toStdString();
    }
}

// A handler may open a modal window or end the program: the caller has its answer by then.
TEST_F(SingleInstanceBus, CallerIsAnsweredBeforeTheHandlerRuns) {
    SingleInstance first(connect());
    SingleInstance second(connect());
    QDBusConnection caller = connect();
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);

    std::optional<QDBusPendingCall> pending;
    bool answeredFirst = false;
    bool ran = false;
    ASSERT_TRUE(first.publish({{}, {}, [&] {
                                   ran = true;
                                   // A modal window runs a nested loop like this one.
                                   answeredFirst = pumpUntil([&] { return pending->isFinished(); },
                                                             SingleInstance::kCallTimeoutMs);
                                   first.withdraw();  // the exit sequence
                               }}));
    pending = send(caller, "cz.korvath.Pellamor", "Close");

    ASSERT_TRUE(pumpUntil([&] { return ran; }));
    EXPECT_TRUE(answeredFirst);
    EXPECT_EQ(replyTo(*pending).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(first.published());
    EXPECT_EQ(second.claim(), SingleInstance::Claim::First);
}

TEST(SingleInstance, WithoutABusEveryCallIsANoOp) {
    SingleInstance alone(QDBusConnection(QStringLiteral("none")));
    EXPECT_EQ(alone.claim(), SingleInstance::Claim::NoBus);
    EXPECT_FALSE(alone.activateFirst());
    EXPECT_FALSE(alone.publish({[] {}, [](const QString&) {}, [] {}}));
    EXPECT_FALSE(alone.published());
    alone.withdraw();
    alone.withdraw();
}

}  // namespace
