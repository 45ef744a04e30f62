// What the program's call handling needs of the simulated client: incoming calls of each
// type, callers without an identity, looking up a user who may not exist, and calls placed
// by opening a "skype:NAME?call" address.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "platform/open_url.h"
#include "platform/transcript.h"
#include "skype/sim/sim_client.h"
#include "support/temp_config_home.h"

namespace skype::sim {
namespace {

ScenarioUser person(const char* handle, const char* fullName, const char* behaviour = "") {
    ScenarioUser u;
    u.handle = QString::fromUtf8(handle);
    u.fullName = QString::fromUtf8(fullName);
    u.status = 1;
    u.behaviour = QString::fromUtf8(behaviour);
    return u;
}

Scenario callScenario() {
    Scenario s;
    s.me = person("karel", "Karel Dvořák");
    s.users = {person("anna", "Anna Nováková"), person("bohus", "Bohuslav Černý"),
               person("zvedac", "Zvedáček", "answer"), person("live:jana%1", "Jana")};
    return s;
}

// The call and status of one CallStatus signal.
struct Seen {
    CallPtr call;
    int status = 0;
};

// Builds the call and status pair from the spy's record at index, taking argument 0 as a CallPtr
// and argument 1 as an int; index must be below spy.count().
Seen seen(const QSignalSpy& spy, qsizetype index) {
    return {spy.at(index).at(0).value<CallPtr>(), spy.at(index).at(1).toInt()};
}

// Qt's warnings while an object lives.
class WarningCapture {
  public:
    // Clears the shared list first, so messages from an earlier capture do not show up in this
    // one. The lambda captures nothing, so it can convert to a QtMessageHandler function pointer;
    // this is why the messages live in a static list and not in a member. Debug and info output is
    // dropped and everything more severe is kept.
    WarningCapture() {
        messages().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type != QtDebugMsg && type != QtInfoMsg) {
                    messages() << text;
                }
            });
    }
    // Puts back the handler that was active before, so later tests log as usual; copying is
    // deleted so that only one object restores it.
    ~WarningCapture() { qInstallMessageHandler(previous_); }
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;
    // One list shared by every capture, because the installed handler has no object to write to.
    static QStringList& messages() {
        static QStringList captured;
        return captured;
    }

  private:
    QtMessageHandler previous_;
};

class SimCallsTest : public ::testing::Test {
  protected:
    // dir_ is declared before transcript_ and so is constructed first, which this initializer
    // needs because it calls dir_.filePath.
    SimCallsTest() : transcript_(platform::Transcript::open(dir_.filePath("t.txt"))) {}

    // Returns an attached client that writes to the shared transcript; the delay scale of 0.01
    // shortens timed reactions such as a user answering. EXPECT_EQ is used instead of ASSERT_EQ
    // because gtest's ASSERT macros only work in functions that return void.
    std::unique_ptr<SimClient> attachedClient() {
        auto client = std::make_unique<SimClient>(callScenario(), transcript_.get());
        client->setDelayScale(0.01);
        client->AttachClient(8, false);
        EXPECT_EQ(client->AttachStatus(), 0);
        return client;
    }
    // The transcript's lines after the attach.
    QStringList transcriptLines() const {
        // The file ends with a newline, so splitting leaves a trailing empty string;
        // removeAll(QString()) drops it, and dropping the attach line leaves only what the test
        // itself caused.
        QStringList lines = QString::fromUtf8(readAllBytes(dir_.filePath("t.txt"))).split('\n');
        lines.removeAll(QString());
        lines.removeAll(QStringLiteral("client\tAttachClient\t8\t0"));
        return lines;
    }

    QTemporaryDir dir_;
    std::unique_ptr<platform::Transcript> transcript_;
};

// --- The call event's fields -----------------------------------------------------------

TEST_F(SimCallsTest, CallEventRingsWithItsTypeAndWithOrWithoutTheCaller) {
    const auto client = attachedClient();
    struct Case {
        const char* line;
        int callType;
        const char* partnerHandle;
        const char* partnerName;
    };
    // callType defaults to 2 when absent and is passed through unchecked, even -7. hideCaller true
    // empties both the handle and the display name, whatever the type.
    const Case cases[] = {
        {R"({"event":"call","from":"anna"})", 2, "anna", "Anna Nováková"},
        {R"({"event":"call","from":"anna","callType":0})", 0, "anna", "Anna Nováková"},
        {R"({"event":"call","from":"anna","hideCaller":false,"callType":2})", 2, "anna",
         "Anna Nováková"},
        {R"({"event":"call","from":"anna","hideCaller":true})", 2, "", ""},
        {R"({"event":"call","from":"bohus","callType":0,"hideCaller":true})", 0, "", ""},
        {R"({"event":"call","from":"bohus","callType":3})", 3, "bohus", "Bohuslav Černý"},
        {R"({"event":"call","from":"bohus","callType":-7})", -7, "bohus", "Bohuslav Černý"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new spy for each case, so each count starts at 0.
        QSignalSpy calls(client.get(), &Client::CallStatus);
        // The call rings before applyControlLine returns, which is why the count is checked
        // without waiting.
        ASSERT_EQ(client->applyControlLine(c.line), "ok");
        ASSERT_EQ(calls.count(), 1);
        const auto [call, status] = seen(calls, 0);
        EXPECT_EQ(status, 4);
        EXPECT_EQ(call->Status(), 4);
        EXPECT_EQ(call->CallType(), c.callType);
        EXPECT_EQ(call->PartnerHandle(), QString::fromUtf8(c.partnerHandle));
        EXPECT_EQ(call->PartnerDisplayName(), QString::fromUtf8(c.partnerName));
    }
}

TEST_F(SimCallsTest, CallEventFieldsOfTheWrongTypeAreRefused) {
    const auto client = attachedClient();
    QSignalSpy calls(client.get(), &Client::CallStatus);
    struct Case {
        const char* line;
        const char* answer;
    };
    // A string "0" and 0.5 are both refused as integers, and 1 is refused as a boolean. A field
    // that differs only in case gets a suggestion, an unrelated name gets none, and a field valid
    // for "call" is refused on a "message".
    const Case cases[] = {
        {R"({"event":"call","from":"anna","callType":"0"})",
         "error: control.callType: expected an integer"},
        {R"({"event":"call","from":"anna","callType":0.5})",
         "error: control.callType: expected an integer"},
        {R"({"event":"call","from":"anna","hideCaller":1})",
         "error: control.hideCaller: expected true or false"},
        {R"({"event":"call","from":"anna","hidecaller":true})",
         "error: control.hidecaller: unknown field (did you mean \"hideCaller\"?)"},
        {R"({"event":"call","from":"anna","callerHidden":true})",
         "error: control.callerHidden: unknown field"},
        {R"({"event":"message","from":"anna","body":"x","callType":0})",
         "error: control.callType: not a field of a \"message\" event"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client->applyControlLine(c.line), QString::fromUtf8(c.answer)) << c.line;
    }
    // No refused line may ring.
    EXPECT_EQ(calls.count(), 0);

    // The timeline reads them alike and names the file.
    const QByteArray timeline = R"({"me": {"handle": "karel"}, "users": [{"handle": "jana"}],
        "timeline": [{"at": 0, "event": "call", "from": "jana", "hideCaller": "yes"}]})";
    // The same check on a timeline prefixes the file name and uses the timeline[index] path where
    // control lines say "control".
    try {
        parseScenario(timeline, QStringLiteral("t.json"));
        ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& e) {
        EXPECT_EQ(e.message(), "t.json: timeline[0].hideCaller: expected true or false");
    }
}

// The timeline's calls ring as the control channel's do.
TEST_F(SimCallsTest, TimelineCallsCarryTheirFields) {
    const Scenario s = parseScenario(R"({"me": {"handle": "karel"},
        "users": [{"handle": "jana", "fullName": "Jana"}],
        "timeline": [{"at": 0, "event": "call", "from": "jana", "callType": 0,
                      "hideCaller": true}]})",
                                     QStringLiteral("t.json"));
    // No transcript here; the client is given nullptr for it.
    SimClient client(s, nullptr);
    client.setDelayScale(0.01);
    QSignalSpy calls(&client, &Client::CallStatus);
    client.AttachClient(8, false);
    // Timeline events arrive through the event loop after the attach, so this waits instead of
    // checking the count at once.
    ASSERT_TRUE(calls.wait(2000));
    const auto [call, status] = seen(calls, 0);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(call->CallType(), 0);
    EXPECT_EQ(call->PartnerHandle(), "");
    EXPECT_EQ(call->PartnerDisplayName(), "");
}

// A hidden caller is still the scenario's user for the simulation: callStatus finds the
// call, and it is answered and finished like any other incoming call.
TEST_F(SimCallsTest, HiddenCallerCallsAreMovedOnByTheirUser) {
    const auto client = attachedClient();
    QSignalSpy calls(client.get(), &Client::CallStatus);
    ASSERT_EQ(client->applyControlLine(R"({"event":"call","from":"anna","hideCaller":true})"),
              "ok");
    // The call is found by its "from" user even though its PartnerHandle is empty.
    ASSERT_EQ(client->applyControlLine(R"({"event":"callStatus","from":"anna","status":8})"), "ok");
    ASSERT_EQ(calls.count(), 2);
    EXPECT_EQ(seen(calls, 1).status, 8);
    // The same ID shows that callStatus moved the existing call on instead of ringing a new one.
    EXPECT_EQ(seen(calls, 1).call->ID(), seen(calls, 0).call->ID());
    EXPECT_EQ(seen(calls, 1).call->PartnerHandle(), "");

    ASSERT_EQ(client->applyControlLine(R"({"event":"call","from":"anna","callType":0,)"
                                       R"("hideCaller":true})"),
              "ok");
    const CallPtr pstn = seen(calls, 2).call;
    pstn->Answer();
    // The answered status arrives after Answer() returns, so this waits for it.
    ASSERT_TRUE(calls.wait(1000));
    EXPECT_EQ(seen(calls, 3).status, 5);

    // A ringing call of an outgoing type cannot be answered, as in the real client.
    ASSERT_EQ(client->applyControlLine(R"({"event":"call","from":"bohus","callType":1})"), "ok");
    EXPECT_THROW(seen(calls, 4).call->Answer(), ClientError);

    // Only the caller the calls showed counts as recently contacted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->ContactGroups().Count() > 0; }, 2000));
    QStringList recent;
    for (const GroupPtr& group : client->ContactGroups()) {
        if (group->type() != 7) {
            continue;
        }
        for (const UserPtr& user : group->Users()) {
            recent << user->Handle();
        }
    }
    // Anna called twice with hideCaller true, so only bohus, whose call showed him, is listed.
    EXPECT_EQ(recent, QStringList{"bohus"});
}

// --- Looking up a user -------------------------------------------------------------------

TEST_F(SimCallsTest, UserByHandleIsNullForAnUnknownUser) {
    SimClient client(callScenario(), nullptr);
    // Not attached is an error, not "no such user".
    EXPECT_THROW(client.UserByHandle(QStringLiteral("nikdo")), ClientError);
    client.AttachClient(8, false);
    // After attaching, an unknown handle and an empty handle both give nullptr instead of
    // throwing.
    EXPECT_EQ(client.UserByHandle(QStringLiteral("nikdo")), nullptr);
    EXPECT_EQ(client.UserByHandle(QString()), nullptr);
    // The lookup ignores case: "ANNA" finds the stored handle "anna". The own user "karel" is
    // found as well.
    ASSERT_NE(client.UserByHandle(QStringLiteral("ANNA")), nullptr);
    EXPECT_EQ(client.UserByHandle(QStringLiteral("ANNA"))->Handle(), "anna");
    EXPECT_EQ(client.UserByHandle(QStringLiteral("karel"))->FullName(),
              QStringLiteral("Karel Dvořák"));
}

// --- Calls placed through "skype:" addresses ---------------------------------------------

TEST_F(SimCallsTest, OpeningACallAddressPlacesTheCallLikePlaceCallTo) {
    const auto client = attachedClient();
    QSignalSpy calls(client.get(), &Client::CallStatus);
    EXPECT_TRUE(platform::openUrl(QStringLiteral("skype:zvedac?call")));
    // Two events, 4 when it rings and then 5 when zvedac's "answer" behaviour picks up; this waits
    // because they arrive through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.count() == 2; }, 3000));
    EXPECT_EQ(seen(calls, 0).status, 4);
    EXPECT_EQ(seen(calls, 0).call->PartnerHandle(), "zvedac");
    EXPECT_EQ(seen(calls, 0).call->CallType(), 3);
    EXPECT_EQ(seen(calls, 1).status, 5);  // the user answers, as the scenario says
    // Only the OpenUrl line is written; the call placed from the address adds no line of its own.
    EXPECT_EQ(transcriptLines(), QStringList{"client\tOpenUrl\tskype:zvedac?call"});
}

TEST_F(SimCallsTest, OnlyCallAddressesPlaceCalls) {
    const auto client = attachedClient();
    struct Case {
        const char* address;
        std::optional<int> status;  // of the call placed, if any
        const char* partner;
    };
    // "?CALL" matches regardless of case. "%25" decodes to "%", so "live:jana%251" reaches the
    // user "live:jana%1". An unknown handle still places a call, which ends with status 3. Any
    // other query, including "call=1", places nothing, and neither does an empty handle.
    const Case cases[] = {
        {"skype:anna?call", 4, "anna"},
        {"skype:anna?CALL", 4, "anna"},
        {"skype:live:jana%251?call", 4, "live:jana%1"},  // the handle is percent-decoded
        {"skype:nikdo.takovy?call", 3, "nikdo.takovy"},
        {"skype:anna", std::nullopt, ""},
        {"skype:anna?chat", std::nullopt, ""},
        {"skype:anna?call=1", std::nullopt, ""},
        {"skype:?call", std::nullopt, ""},  // no handle: the client's error stays inside
    };
    QStringList expectedLines;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        QSignalSpy calls(client.get(), &Client::CallStatus);
        const QString address = QString::fromUtf8(c.address);
        // The return value is not checked here; the spy decides each case.
        platform::openUrl(address);
        // Every address is written to the transcript, including those that place no call.
        expectedLines << QStringLiteral("client\tOpenUrl\t") + address;
        if (c.status) {
            ASSERT_TRUE(calls.wait(1000));
            EXPECT_EQ(seen(calls, 0).status, *c.status);
            EXPECT_EQ(seen(calls, 0).call->PartnerHandle(), QString::fromUtf8(c.partner));
        } else {
            // A short 100 ms window to show that no call rings.
            EXPECT_FALSE(calls.wait(100));
        }
    }
    EXPECT_EQ(transcriptLines(), expectedLines);
}

// The newest living client takes the addresses; one that goes hands them back to the one
// before it, and gives the scheme up as Qt asks, before it is destroyed.
TEST_F(SimCallsTest, TheNewestLivingClientTakesTheAddresses) {
    // Installed before either client exists, so warnings from the clients' teardown are captured
    // too.
    WarningCapture warnings;
    auto first = attachedClient();
    auto second = attachedClient();
    QSignalSpy firstCalls(first.get(), &Client::CallStatus);
    QSignalSpy secondCalls(second.get(), &Client::CallStatus);

    platform::openUrl(QStringLiteral("skype:anna?call"));
    ASSERT_TRUE(secondCalls.wait(1000));
    EXPECT_EQ(firstCalls.count(), 0);

    // Destroying the newer client hands the scheme back to the first one.
    second.reset();
    platform::openUrl(QStringLiteral("skype:anna?call"));
    ASSERT_TRUE(firstCalls.wait(1000));

    first.reset();
    // Destroying the last client raises no Qt warning.
    EXPECT_EQ(WarningCapture::messages(), QStringList{});
}

}  // namespace
}  // namespace skype::sim
