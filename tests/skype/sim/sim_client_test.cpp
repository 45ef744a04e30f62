/*
 * Exercises SimClient against the fixed scenario from smallScenario: built-in and custom group
 * membership as users' relations change, attaching with a start and a permission prompt, calls and
 * messages driven by the users' behaviours, user search, seeded failure injection, the line-based
 * control channel over a local socket, the transcript of mutating calls, and handles used after
 * the client is gone. Each test builds its own client. Most tests shrink delays with
 * setDelayScale, and most attach through the fixture, which waits for the group list because
 * contacts arrive only after the attach returns.
 */
#include "skype/sim/sim_client.h"

#include <gtest/gtest.h>

#include <QLocalSocket>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/transcript.h"
#include "support/temp_config_home.h"

namespace skype::sim {
namespace {

// groups names the custom groups the user belongs to; anna's "Rodina" shows up as a type 12 group.
ScenarioUser person(const char* handle, const char* fullName, int status, Relation relation,
                    QStringList groups = {}, const char* behaviour = "") {
    ScenarioUser u;
    u.handle = QString::fromUtf8(handle);
    u.fullName = QString::fromUtf8(fullName);
    u.status = status;
    u.relation = relation;
    u.groups = std::move(groups);
    u.behaviour = QString::fromUtf8(behaviour);
    return u;
}

// One user for each Relation, plus three with behaviours: "echo" sends messages back, "answer"
// picks up calls, and "callback" calls after receiving a message. statusTexts pairs status codes
// with their names.
Scenario smallScenario() {
    Scenario s;
    s.statusTexts = {{-1, "Neznámý"}, {0, "Offline"}, {1, "Online"}, {2, "Neprítomný"}};
    s.me = person("karel.dvorak", "Karel Dvořák", 1, Relation::Friend);
    s.users = {
        person("anna", "Anna Nováková", 1, Relation::Friend, {"Rodina"}),
        person("bohus", "Bohuslav Černý", 0, Relation::Friend),
        person("cyril", "Cyril Řezáč", 1, Relation::Pending),
        person("dana", "Dana Šťastná", 2, Relation::Waiting),
        person("emil", "Emil Žák", 1, Relation::Blocked),
        person("filip", "Filip Stránský", 1, Relation::Stranger),
        person("echo", "Ozvěna", 1, Relation::Friend, {}, "echo"),
        person("zvedac", "Zvedáček", 1, Relation::Friend, {}, "answer"),
        person("volam", "Volám zpět", 1, Relation::Friend, {}, "callback"),
    };
    return s;
}

// Sorted, so comparisons ignore the collection's order.
QStringList handlesOf(const UserCollection& users) {
    QStringList handles;
    for (const UserPtr& u : users) {
        handles << u->Handle();
    }
    handles.sort();
    return handles;
}

class SimClientTest : public ::testing::Test {
  protected:
    // A failed ASSERT here returns only from this helper, not from the calling test, so a later
    // check in the test fails instead.
    void attach(SimClient& client) {
        client.AttachClient(8, false);
        ASSERT_EQ(client.AttachStatus(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return client.GroupList().Count() > 0; }, 5000));
    }
    // For type 12 the custom group must also match by display name. "<no group>" keeps a missing
    // group from comparing equal to an empty one.
    QStringList members(SimClient& client, int type, const QString& custom = {}) {
        for (const GroupPtr& g : client.GroupList()) {
            if (g->type() == type && (type != 12 || g->DisplayName() == custom)) {
                return handlesOf(g->Users());
            }
        }
        return {"<no group>"};
    }
};

TEST_F(SimClientTest, BuiltInGroupsFollowTheUsersState) {
    SimClient client(smallScenario(), nullptr);
    client.setDelayScale(0.01);
    attach(client);
    const QStringList contacts{"anna", "bohus", "cyril", "echo", "volam", "zvedac"};
    struct Expectation {
        int type;
        QStringList handles;
    };
    // Worked from the scenario: type 1 holds everyone except the stranger filip. Types 2, 3 and 9
    // hold the friends plus the pending cyril. Type 5 holds friends with status 1, which leaves
    // out bohus at 0 and the pending cyril. Type 7 is empty before any contact, and type 11 holds
    // the contacts outside every custom group, so not anna of "Rodina".
    const Expectation start[] = {
        {1, {"anna", "bohus", "cyril", "dana", "echo", "emil", "volam", "zvedac"}},
        {2, contacts},
        {3, contacts},
        {5, {"anna", "echo", "volam", "zvedac"}},
        {6, {"cyril"}},
        {7, {}},
        {8, {"dana"}},
        {9, contacts},
        {10, {"emil"}},
        {11, {"bohus", "cyril", "echo", "volam", "zvedac"}},
    };
    for (const Expectation& e : start) {
        EXPECT_EQ(members(client, e.type), e.handles) << "type " << e.type;
    }
    EXPECT_EQ(members(client, 12, "Rodina"), QStringList{"anna"});

    // Each change of state shows in the next walk of the groups.
    client.UserByHandle("anna")->SetBlocked(true);
    EXPECT_EQ(members(client, 10), (QStringList{"anna", "emil"}));
    EXPECT_FALSE(members(client, 2).contains("anna"));
    client.UserByHandle("anna")->SetBlocked(false);
    EXPECT_TRUE(members(client, 2).contains("anna"));

    client.UserByHandle("emil")->SetBlocked(false);  // blocked before we knew them: a contact
    EXPECT_TRUE(members(client, 2).contains("emil"));

    client.UserByHandle("dana")->SetBlocked(true);  // refusing a request
    client.UserByHandle("dana")->SetBlocked(false);
    // Dana leaves both the waiting group and the group of all users.
    EXPECT_EQ(members(client, 8), QStringList{});
    EXPECT_FALSE(members(client, 1).contains("dana"));

    // Setting BuddyStatus 2 on a stranger makes filip pending, that is type 6.
    client.UserByHandle("filip")->SetProperty("BuddyStatus", 2);
    EXPECT_TRUE(members(client, 6).contains("filip"));
    // Filip accepts a moment later; the changes above are each told by an event too.
    QSignalSpy online(&client, &Client::OnlineStatus);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& event : online) {
                if (event.at(0).value<UserPtr>()->Handle() == QLatin1String("filip")) {
                    return true;
                }
            }
            return false;
        },
        3000));
    EXPECT_FALSE(members(client, 6).contains("filip"));
    EXPECT_TRUE(members(client, 5).contains("filip"));

    for (const GroupPtr& g : client.GroupList()) {
        if (g->type() == 12) {
            g->GroupRemoveUser("anna");
        }
    }
    // Leaving the only custom group puts anna among the contacts outside custom groups.
    EXPECT_TRUE(members(client, 11).contains("anna"));
    for (const GroupPtr& g : client.ContactGroups()) {
        if (g->type() == 2) {
            g->GroupRemoveUser("bohus");
            // A second removal of the same user throws.
            EXPECT_THROW(g->GroupRemoveUser("bohus"), ClientError);
        }
    }
    EXPECT_FALSE(members(client, 1).contains("bohus"));
    // After removal bohus drops out of type 1 and his BuddyStatus becomes 1.
    EXPECT_EQ(client.UserByHandle("bohus")->BuddyStatus(), 1);

    client.UserByHandle("cyril")->SetProperty("DisplayName", QStringLiteral("Cyda"));
    // Property names ignore case; an unknown name throws.
    EXPECT_EQ(client.UserByHandle("cyril")->Property("displayname").toString(), "Cyda");
    EXPECT_THROW(client.UserByHandle("cyril")->Property("Shoe size"), ClientError);
}

TEST_F(SimClientTest, AttachWaitsForAStartAndTheUsersPermission) {
    Scenario s = smallScenario();
    // The client is not running and shows a prompt, and attachAttempts is 2.
    s.running = false;
    s.attachAttempts = 2;
    s.permissionPrompt = true;
    SimClient client(std::move(s), nullptr);
    client.setDelayScale(0.01);

    EXPECT_EQ(client.ClientVersion(), "");
    client.AttachClient(8, false);
    // Status 3 while the client is not running, and groups cannot be read before an attach
    // succeeds.
    EXPECT_EQ(client.AttachStatus(), 3);
    EXPECT_THROW(client.GroupList(), ClientError);  // not attached

    client.ClientApp()->StartClient(true, false);
    EXPECT_EQ(client.ClientVersion(), "5.10.0.116");
    client.AttachClient(8, false);
    // After the start, with attachAttempts 2, the first two attaches answer 1 and the third
    // answers 0, which also removes the prompt.
    EXPECT_EQ(client.AttachStatus(), 1);
    ASSERT_NE(client.permissionPrompt(), nullptr);
    EXPECT_EQ(client.permissionPrompt()->windowTitle(), QStringLiteral("Užitečný tip"));
    client.AttachClient(8, false);
    EXPECT_EQ(client.AttachStatus(), 1);
    client.AttachClient(8, false);
    EXPECT_EQ(client.AttachStatus(), 0);
    EXPECT_EQ(client.permissionPrompt(), nullptr);
    EXPECT_EQ(client.GroupList().Count(), 0);  // contacts come a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.GroupList().Count() > 0; }, 2000));
}

// Pressing the prompt's button grants the waiting attach at once, as a real client does,
// and the prompt goes away safely from inside its own button handler.
TEST_F(SimClientTest, AllowingAccessInThePromptGrantsTheWaitingAttach) {
    Scenario s = smallScenario();
    // 1000 attempts, so only the button can grant the attach within this test.
    s.attachAttempts = 1000;
    s.permissionPrompt = true;
    SimClient client(std::move(s), nullptr);
    client.setDelayScale(0.01);
    client.AttachClient(8, false);
    ASSERT_EQ(client.AttachStatus(), 1);
    QWidget* prompt = client.permissionPrompt();
    ASSERT_NE(prompt, nullptr);
    auto* allow = prompt->findChild<QPushButton*>();
    ASSERT_NE(allow, nullptr);
    // The QPointer turns null once the prompt is deleted; the wait shows the deletion happens
    // after click() returns.
    QPointer<QWidget> watched = prompt;
    allow->click();
    EXPECT_EQ(client.AttachStatus(), 0);
    EXPECT_EQ(client.permissionPrompt(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 1000));
}

TEST_F(SimClientTest, CallsRingAnswerAndFinishWithTheirEvents) {
    SimClient client(smallScenario(), nullptr);
    client.setDelayScale(0.01);
    attach(client);
    QSignalSpy calls(&client, &Client::CallStatus);

    // The call rings at once with the default type 2 and status 4.
    EXPECT_EQ(client.applyControlLine(R"({"event":"call","from":"anna"})"), "ok");
    ASSERT_EQ(calls.count(), 1);
    const CallPtr incoming = calls.at(0).at(0).value<CallPtr>();
    EXPECT_EQ(incoming->CallType(), 2);
    EXPECT_EQ(incoming->Status(), 4);
    EXPECT_EQ(incoming->PartnerDisplayName(), QStringLiteral("Anna Nováková"));
    EXPECT_EQ(client.ActiveCallList().Count(), 1);
    incoming->Answer();
    ASSERT_TRUE(calls.wait(1000));
    EXPECT_EQ(calls.last().at(1).toInt(), 5);
    // A call that is already answered cannot be answered again. After Finish() it reaches 7,
    // leaves the active list, and a second Finish() throws.
    EXPECT_THROW(incoming->Answer(), ClientError);
    incoming->Finish();
    ASSERT_TRUE(calls.wait(1000));
    EXPECT_EQ(calls.last().at(1).toInt(), 7);
    EXPECT_EQ(client.ActiveCallList().Count(), 0);
    EXPECT_THROW(incoming->Finish(), ClientError);

    calls.clear();
    // Calls placed with PlaceCallTo have type 3; zvedac's "answer" behaviour yields 4, then 5.
    const CallPtr outgoing = client.PlaceCallTo("zvedac");
    EXPECT_EQ(outgoing->CallType(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.count() == 2; }, 2000));
    EXPECT_EQ(calls.at(0).at(1).toInt(), 4);
    EXPECT_EQ(calls.at(1).at(1).toInt(), 5);

    calls.clear();
    // A call to an unknown handle is still returned, and it ends in status 3.
    const CallPtr nobody = client.PlaceCallTo("nikdo.takovy");
    ASSERT_TRUE(calls.wait(1000));
    EXPECT_EQ(nobody->Status(), 3);

    // The control channel moves the call with that partner on.
    client.applyControlLine(R"({"event":"call","from":"bohus"})");
    EXPECT_EQ(client.applyControlLine(R"({"event":"callStatus","from":"bohus","status":8})"), "ok");
    EXPECT_EQ(calls.last().at(1).toInt(), 8);
}

TEST_F(SimClientTest, MessagesAreSentEchoedAndCalledBack) {
    SimClient client(smallScenario(), nullptr);
    client.setDelayScale(0.01);
    attach(client);
    QSignalSpy messages(&client, &Client::MessageStatus);
    QSignalSpy calls(&client, &Client::CallStatus);
    // Message status and type names are compared through the converter instead of as raw numbers.
    const ConverterPtr converter = client.Converter();

    const ChatPtr chat = client.OpenChatWith("echo");
    EXPECT_TRUE(chat->Name().contains("echo"));
    const ChatMessagePtr sent = chat->SendMessage(QStringLiteral("Ahoj, jak se máš?"));
    EXPECT_EQ(messages.count(), 0);  // the event comes after the call returns
    // Two events: the sent message, then echo's reply with the same body.
    ASSERT_TRUE(QTest::qWaitFor([&] { return messages.count() == 2; }, 2000));
    EXPECT_EQ(messages.at(0).at(0).value<ChatMessagePtr>(), sent);
    EXPECT_EQ(messages.at(0).at(1).toInt(), converter->TextToMessageStatus("SENT"));
    const auto reply = messages.at(1).at(0).value<ChatMessagePtr>();
    EXPECT_EQ(messages.at(1).at(1).toInt(), converter->TextToMessageStatus("RECEIVED"));
    EXPECT_EQ(reply->MessageType(), converter->TextToMessageType("SAID"));
    EXPECT_EQ(reply->Body(), QStringLiteral("Ahoj, jak se máš?"));
    EXPECT_EQ(reply->FromDisplayName(), "Ozvěna");
    EXPECT_TRUE(reply->ChatName().contains("echo"));
    EXPECT_EQ(reply->Sender()->Handle(), "echo");
    // After the exchange, echo is in the recently contacted group, type 7.
    EXPECT_TRUE(members(client, 7).contains("echo"));

    // volam's "callback" behaviour answers a message with a call.
    client.OpenChatWith("volam")->SendMessage("Zavolej mi");
    ASSERT_TRUE(calls.wait(2000));
    EXPECT_EQ(calls.last().at(0).value<CallPtr>()->PartnerHandle(), "volam");

    messages.clear();
    // A fileMessage rings at once as message type 6 with status 2.
    EXPECT_EQ(client.applyControlLine(R"({"event":"fileMessage","from":"anna","body":"foto.jpg"})"),
              "ok");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).value<ChatMessagePtr>()->MessageType(), 6);
    EXPECT_EQ(messages.at(0).at(1).toInt(), 2);
}

TEST_F(SimClientTest, FindUsersSearchesHandlesAndNamesWithoutCase) {
    SimClient client(smallScenario(), nullptr);
    attach(client);
    // Matches substrings of handles and full names, ignoring case: "STRÁN" finds "Stránský" and
    // "nová" finds "Nováková".
    EXPECT_EQ(handlesOf(client.FindUsers(QStringLiteral("STRÁN"))), QStringList{"filip"});
    EXPECT_EQ(handlesOf(client.FindUsers(QStringLiteral("nová"))), QStringList{"anna"});
    EXPECT_EQ(handlesOf(client.FindUsers(QStringLiteral("an"))),
              (QStringList{"anna", "dana"}));  // "á" is not "a"
    // A query of only spaces finds nobody.
    EXPECT_EQ(client.FindUsers(QStringLiteral("  ")).Count(), 0);
    // Nothing matches "x", so Item(1) on the empty result throws.
    EXPECT_THROW(client.FindUsers("x").Item(1), ClientError);
}

TEST_F(SimClientTest, FailuresAreInjectedReproducibly) {
    Scenario s = smallScenario();
    // OpenChatWith fails every time (probability 1.0) and UserByHandle fails about half the time,
    // both drawn from seed 42.
    s.failures = {{"OpenChatWith", 9901, "Chat nelze otevřít", 1.0},
                  {"UserByHandle", 9902, "Náhodná chyba", 0.5}};
    s.seed = 42;
    // Each run builds a fresh client, so the draws restart from the seed and two runs must give
    // the same pattern of 40 results.
    const auto outcomes = [&] {
        SimClient client(s, nullptr);
        attach(client);
        try {
            client.OpenChatWith("anna");
            ADD_FAILURE() << "OpenChatWith did not fail";
        } catch (const ClientError& e) {
            EXPECT_EQ(e.number(), 9901);
            EXPECT_EQ(e.description(), QStringLiteral("Chat nelze otevřít"));
        }
        QString pattern;
        for (int i = 0; i < 40; ++i) {
            try {
                client.UserByHandle("anna");
                pattern += '.';
            } catch (const ClientError&) {
                pattern += 'x';
            }
        }
        return pattern;
    };
    const QString first = outcomes();
    EXPECT_EQ(outcomes(), first);
    EXPECT_TRUE(first.contains('x') && first.contains('.')) << first.toStdString();
}

TEST_F(SimClientTest, ControlChannelOverARealSocket) {
    QTemporaryDir dir;
    SimClient client(smallScenario(), nullptr);
    attach(client);
    QString error;
    const QString path = dir.filePath("control");
    // The socket is created inside the temporary directory; on failure the reason is written to
    // error.
    ASSERT_TRUE(client.openControlChannel(path, &error)) << error.toStdString();
    QSignalSpy messages(&client, &Client::MessageStatus);
    QSignalSpy online(&client, &Client::OnlineStatus);

    QLocalSocket peer;
    peer.connectToServer(path);
    ASSERT_TRUE(peer.waitForConnected(2000));
    // Four lines, answered in order with one line each: ok, ok, an error naming the unknown
    // sender, and a parse error.
    peer.write(R"({"event":"message","from":"anna","body":"Ahoj"})"
               "\n"
               R"({"event":"status","user":"bohus","status":1})"
               "\n"
               R"({"event":"message","from":"nikdo","body":"x"})"
               "\n"
               "{nonsense\n");
    QByteArray answers;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            answers += peer.readAll();
            // Reads until four newline-ended answers have arrived; splitting then leaves a
            // trailing empty element, which is never read.
            return answers.count('\n') == 4;
        },
        5000));
    const QList<QByteArray> lines = answers.split('\n');
    EXPECT_EQ(lines.at(0), "ok");
    EXPECT_EQ(lines.at(1), "ok");
    EXPECT_TRUE(lines.at(2).startsWith("error: ") && lines.at(2).contains("nikdo"));
    EXPECT_TRUE(lines.at(3).startsWith("error: "));
    // Only the accepted message and status change raise events.
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(online.count(), 1);
    EXPECT_EQ(client.UserByHandle("bohus")->OnlineStatus(), 1);
}

TEST_F(SimClientTest, MutatingCallsGoToTheTranscript) {
    QTemporaryDir dir;
    auto transcript = platform::Transcript::open(dir.filePath("t.txt"));
    SimClient client(smallScenario(), transcript.get());
    client.setDelayScale(0.01);
    attach(client);
    client.SetOwnStatus(2);
    client.OwnProfile()->SetMoodText(QStringLiteral("V práci"));
    client.PlaceCallTo("anna");
    client.OpenChatWith("anna")->SendMessage("Ahoj\nJano");
    client.UserByHandle("dana")->SetAuthorized(true);
    client.ClientApp()->OpenFileTransferDialog("anna", "/home/karel/Dokumenty");
    // Each line is "client", the method name and its arguments, separated by tabs. A newline in a
    // body is written as backslash-n so each call stays on one line, true is written as 1, and
    // SetOwnStatus is written as OwnStatus.
    EXPECT_EQ(QString::fromUtf8(readAllBytes(dir.filePath("t.txt"))),
              QStringLiteral("client\tAttachClient\t8\t0\n"
                             "client\tOwnStatus\t2\n"
                             "client\tSetMoodText\tV práci\n"
                             "client\tPlaceCallTo\tanna\n"
                             "client\tSendMessage\tanna\tAhoj\\nJano\n"
                             "client\tSetAuthorized\tdana\t1\n"
                             "client\tOpenFileTransferDialog\tanna\t/home/karel/Dokumenty\n"));
    EXPECT_EQ(client.OwnStatus(), 2);
    EXPECT_EQ(client.OwnUser()->MoodText(), QStringLiteral("V práci"));
    // Status 9 is refused with ClientError.
    EXPECT_THROW(client.SetOwnStatus(9), ClientError);
}

TEST_F(SimClientTest, HandlesOutliveTheClient) {
    UserPtr anna;
    {
        SimClient client(smallScenario(), nullptr);
        attach(client);
        // The handle is kept past the end of the client's scope.
        anna = client.UserByHandle("ANNA");
    }
    EXPECT_EQ(anna->FullName(), QStringLiteral("Anna Nováková"));
    // Reading a stored field still works, but a change needs the client and throws.
    EXPECT_THROW(anna->SetBlocked(true), ClientError);
}

}  // namespace
}  // namespace skype::sim
