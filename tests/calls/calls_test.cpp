#include "calls/calls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/csetting.h"
#include "platform/radio.h"
#include "platform/registry.h"
#include "platform/transcript.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/speech_output.h"
#include "support/qt_printers.h"
#include "support/temp_config_home.h"

namespace {

// The notices as the radio player receives them.
struct RecordingRadio final : platform::RadioNotice {
    QList<int> modes;
    void NotifyRadio(int mode) override { modes << mode; }
};

// `client` is the scenario's client object, for example its version or its failures.
QByteArray scenario(const char* client) {
    return QByteArray(R"({ "client": {)") + client + R"(},
  "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák", "status": 1 },
  "users": [ { "handle": "jana.novakova", "fullName": "Jana Nováková", "status": 1 },
             { "handle": "petr.svoboda", "fullName": "Petr Svoboda", "status": 1,
               "behaviour": "answer" } ]
})";
}

// Calls with the simulated client, a silent reader and engine, all of them writing one
// transcript, as the program wires them.
class CallsTest : public ::testing::Test {
  protected:
    explicit CallsTest(const char* clientFields = R"("version": "5.10.0.116")") {
        speech::SpeechOptions o;
        o.reader = o.engine = o.sound = QStringLiteral("silent");
        o.transcript = transcript.get();
        speech = std::make_unique<speech::SpeechOutput>(o, settings, registry, preferences);
        client = std::make_unique<skype::sim::SimClient>(
            skype::sim::parseScenario(scenario(clientFields), QStringLiteral("test")),
            transcript.get());
        client->setDelayScale(0.01);
        client->AttachClient(8, false);
        settings.setAnnounceNewCall(1);
        calls = std::make_unique<calls::Calls>(calls::Calls::Deps{
            [this] { return client.get(); }, [this] { return &speech->bridge(); },
            [this] { return speech.get(); }, settings, Label1, [this] { return selected; },
            [this] { return client->ClientVersion(); }, &radio, [this] { ++broughtUp; },
            [this](const QString& address) { addresses << address; }});
        QObject::connect(client.get(), &skype::Client::CallStatus, calls.get(),
                         &calls::Calls::CallStatus);
    }

    void SetUp() override {
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->AttachStatus() == 0; }, 2000));
    }

    // An incoming call from Jana; `fields` adds to the event.
    void ring(const char* fields = "") {
        const QByteArray line =
            QByteArray(R"({"event":"call","from":"jana.novakova")") + fields + "}";
        ASSERT_EQ(client->applyControlLine(line), QStringLiteral("ok"));
    }

    QStringList lines(const QString& prefix) const {
        const QStringList all = QString::fromUtf8(readAllBytes(dir.filePath("t.txt")))
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return all.filter(QRegularExpression(QStringLiteral("^") + prefix));
    }
    QStringList spoken() const { return lines(QStringLiteral("engine\tEngineSpeak\t")); }
    QStringList said() const { return lines(QStringLiteral("reader\tVoice\t2\t0\t")); }
    // Lets the client's queued status changes arrive.
    static void settle() { QTest::qWait(20); }

    QTemporaryDir dir;
    std::unique_ptr<platform::Transcript> transcript =
        platform::Transcript::open(dir.filePath(QStringLiteral("t.txt")));
    TempConfigHome home;
    platform::Registry registry{home.filePath(QStringLiteral("registry.reg"))};
    speech::CommonPreferences preferences;
    app::cSetting settings{app::cSetting::Hooks{}};
    std::unique_ptr<speech::SpeechOutput> speech;
    std::unique_ptr<skype::sim::SimClient> client;
    QLabel Label1;
    RecordingRadio radio;
    QString selected;
    int broughtUp = 0;
    QStringList addresses;
    std::unique_ptr<calls::Calls> calls;
};

// A ringing call is announced at once and at every tick while it rings; the radio pauses.
// When it stops ringing by itself the ticks stop and the radio resumes.
TEST_F(CallsTest, RingingCallIsAnnouncedUntilItStops) {
    QSignalSpy keys(calls.get(), &calls::Calls::takenKeysChanged);
    ring();
    EXPECT_EQ(Label1.text(), QStringLiteral("Volá Jana Nováková"));
    ASSERT_EQ(spoken().size(), 1);
    EXPECT_TRUE(spoken().at(0).contains(QStringLiteral(">Volá Jana Nováková")))
        << spoken().join(u'\n').toStdString();
    EXPECT_TRUE(calls->callTimer().isActive());
    EXPECT_EQ(calls->callTimer().interval(), 3000);
    EXPECT_EQ(radio.modes, QList<int>{0});
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.at(0), (QVariantList{true, true}));

    calls->onTimerCall();
    EXPECT_EQ(spoken().size(), 2);
    ASSERT_EQ(
        client->applyControlLine(R"({"event":"callStatus","from":"jana.novakova","status":8})"),
        QStringLiteral("ok"));
    calls->onTimerCall();
    EXPECT_EQ(spoken().size(), 2);
    EXPECT_FALSE(calls->callTimer().isActive());
    EXPECT_EQ(calls->ringingCall(), nullptr) << "PageDown must not go to the missed call";
    EXPECT_EQ(radio.modes, (QList<int>{0, 1}));
    EXPECT_EQ(keys.last(), (QVariantList{false, false}));
}

// Which calls are announced: incoming ringing calls with a partner, spoken only while
// AnnounceNewCall is 1, shown in the label either way.
TEST_F(CallsTest, OnlyIncomingRingingCallsWithAPartnerAreAnnounced) {
    const struct {
        const char* name;
        const char* fields;
        int announce;
        bool shown;
        bool spoken;
    } cases[] = {
        {"incoming P2P", "", 1, true, true},
        {"incoming PSTN", R"(,"callType":0)", 1, true, true},
        {"announcements off", "", 0, true, false},
        {"outgoing type", R"(,"callType":3)", 1, false, false},
        {"empty partner handle", R"(,"hideCaller":true)", 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Label1.clear();
        settings.setAnnounceNewCall(c.announce);
        const qsizetype before = spoken().size();
        ring(c.fields);
        EXPECT_EQ(Label1.text() == QStringLiteral("Volá Jana Nováková"), c.shown);
        EXPECT_EQ(spoken().size() - before, c.spoken ? 1 : 0);
        EXPECT_EQ(calls->callTimer().isActive(), c.shown);
        calls->CallAction_Abort();
        settle();
    }
}

// PageUp while nothing rings is not ours; while a call rings it answers; after the answer it
// is still taken and only names the call. PageDown then ends it and says so.
TEST_F(CallsTest, PageUpAnswersAndPageDownEnds) {
    EXPECT_FALSE(calls->hookPageUp());
    EXPECT_FALSE(calls->hookPageDown());
    ring();
    EXPECT_TRUE(calls->hookPageUp());
    settle();
    EXPECT_EQ(lines(QStringLiteral("client\tAnswer\t")).size(), 1);
    EXPECT_EQ(Label1.text(), QStringLiteral(" Hovor Jana Nováková"));
    EXPECT_EQ(calls->currentCall()->Status(), 5);
    EXPECT_EQ(calls->ringingCall(), nullptr);

    Label1.clear();
    EXPECT_TRUE(calls->hookPageUp());
    EXPECT_EQ(Label1.text(), QStringLiteral(" Hovor Jana Nováková"));
    EXPECT_EQ(lines(QStringLiteral("client\tAnswer\t")).size(), 1);

    EXPECT_TRUE(calls->hookPageDown());
    settle();
    EXPECT_EQ(lines(QStringLiteral("client\tFinish\t")).size(), 1);
    EXPECT_EQ(Label1.text(), QStringLiteral(" Hovor Jana Nováková ukončen."));
    EXPECT_EQ(said(),
              QStringList{QStringLiteral("reader\tVoice\t2\t0\t Hovor Jana Nováková ukončen.")});
    EXPECT_EQ(calls->currentCall(), nullptr);
    EXPECT_FALSE(calls->callTimer().isActive());
    EXPECT_FALSE(calls->hookPageUp());
    EXPECT_FALSE(calls->hookPageDown());
}

// PageDown on a ringing call rejects it: the call ends, the ticks stop, the radio resumes,
// nothing is said.
TEST_F(CallsTest, PageDownRejectsARingingCall) {
    ring();
    EXPECT_TRUE(calls->hookPageDown());
    settle();
    EXPECT_EQ(lines(QStringLiteral("client\tFinish\t")).size(), 1);
    EXPECT_FALSE(calls->callTimer().isActive());
    EXPECT_EQ(calls->ringingCall(), nullptr);
    EXPECT_EQ(radio.modes.first(), 0);
    EXPECT_EQ(radio.modes.last(), 1);
    EXPECT_TRUE(said().isEmpty()) << said().join(u'\n').toStdString();
}

// Placing a call: "Volám..." is said; a second call is refused while the first rings or goes
// on, but a call ringing here unanswered does not block one.
TEST_F(CallsTest, PlacingACall) {
    selected = QStringLiteral("petr.svoboda");
    calls->Command_NewCall();
    EXPECT_EQ(lines(QStringLiteral("client\tPlaceCallTo\t")),
              QStringList{QStringLiteral("client\tPlaceCallTo\tpetr.svoboda")});
    EXPECT_EQ(Label1.text(), QStringLiteral(" Volám..."));
    EXPECT_EQ(said().last(), QStringLiteral("reader\tVoice\t2\t0\t Volám..."));
    EXPECT_TRUE(spoken().isEmpty()) << "an own call is not announced";
    settle();
    EXPECT_TRUE(calls::pageDownTaken(calls->keysState())) << "the own call is PageDown's";

    calls->CallAction(QStringLiteral("jana.novakova"));
    EXPECT_EQ(lines(QStringLiteral("client\tPlaceCallTo\t")).size(), 1);
    EXPECT_EQ(Label1.text(), QStringLiteral(" Nelze volat, nejprve ukončete stávající hovor."));
    EXPECT_EQ(
        said().last(),
        QStringLiteral("reader\tVoice\t2\t0\t Nelze volat, nejprve ukončete stávající hovor."));

    calls->CallAction_Abort();
    settle();
    ring();
    calls->CallAction(QStringLiteral("petr.svoboda"));
    EXPECT_EQ(lines(QStringLiteral("client\tPlaceCallTo\t")).size(), 2);
}

// Nothing to call: no name and no selection, or a name the client does not know.
TEST_F(CallsTest, NothingIsPlacedWithoutATarget) {
    calls->Command_NewCall();
    calls->CallAction(QStringLiteral("nikdo.neznamy"));
    EXPECT_TRUE(lines(QStringLiteral("client\tPlaceCallTo\t")).isEmpty());
    EXPECT_TRUE(addresses.isEmpty());
    EXPECT_TRUE(Label1.text().isEmpty());
}

// Another program asks for a call: the window comes up first.
TEST_F(CallsTest, PhCallBringsTheWindowUpAndCalls) {
    EXPECT_EQ(calls->PhCall(QStringLiteral("jana.novakova")), 0);
    EXPECT_EQ(broughtUp, 1);
    EXPECT_EQ(lines(QStringLiteral("client\tPlaceCallTo\t")).size(), 1);
}

// A call answered in the client itself stops the repeats but keeps the radio paused until
// the call is over.
TEST_F(CallsTest, CallAnsweredElsewhereKeepsTheRadioPaused) {
    ring();
    ASSERT_EQ(
        client->applyControlLine(R"({"event":"callStatus","from":"jana.novakova","status":5})"),
        QStringLiteral("ok"));
    calls->onTimerCall();
    EXPECT_FALSE(calls->callTimer().isActive());
    EXPECT_EQ(radio.modes, QList<int>{0});
    ASSERT_EQ(
        client->applyControlLine(R"({"event":"callStatus","from":"jana.novakova","status":7})"),
        QStringLiteral("ok"));
    EXPECT_EQ(radio.modes, (QList<int>{0, 1}));
}

// The other side ends an answered call: PageUp and PageDown go back to the other
// applications at once.
TEST_F(CallsTest, CallEndedByTheOtherSideGivesTheKeysBack) {
    QSignalSpy keys(calls.get(), &calls::Calls::takenKeysChanged);
    ring();
    ASSERT_TRUE(calls->hookPageUp());
    settle();
    EXPECT_EQ(keys.last(), (QVariantList{true, true}));
    ASSERT_EQ(
        client->applyControlLine(R"({"event":"callStatus","from":"jana.novakova","status":7})"),
        QStringLiteral("ok"));
    EXPECT_EQ(keys.last(), (QVariantList{false, false}));
    EXPECT_FALSE(calls->hookPageUp());
    EXPECT_EQ(radio.modes.last(), 1);
}

// A client that cannot list its calls: PageDown still rejects a ringing call, and is not
// taken from the other applications once it has.
class FailingCallListTest : public CallsTest {
  protected:
    FailingCallListTest() : CallsTest(R"("failures": [ { "member": "ActiveCallList" } ])") {}
};

TEST_F(FailingCallListTest, PageDownRejectsTheRingingCallThenGoesBack) {
    QSignalSpy keys(calls.get(), &calls::Calls::takenKeysChanged);
    ring();
    EXPECT_TRUE(calls->hookPageDown());
    settle();
    EXPECT_EQ(lines(QStringLiteral("client\tFinish\t")).size(), 1);
    EXPECT_EQ(keys.last(), (QVariantList{false, false}));
    EXPECT_FALSE(calls->hookPageDown());
}

// Clients from version 7 on are given the call address; older ones place the call.
class NewClientCallsTest : public CallsTest {
  protected:
    NewClientCallsTest() : CallsTest(R"("version": "7.40.0.103")") {}
};

TEST_F(NewClientCallsTest, CallsThroughTheAddress) {
    calls->CallAction(QStringLiteral("jana.novakova"));
    EXPECT_EQ(addresses, QStringList{QStringLiteral("skype:jana.novakova?call")});
    EXPECT_TRUE(lines(QStringLiteral("client\tPlaceCallTo\t")).isEmpty());
    EXPECT_EQ(Label1.text(), QStringLiteral(" Volám..."));
    EXPECT_EQ(calls->currentCall(), nullptr);
}

}  // namespace
