// What the program's contact management needs of the simulated client: a directory search
// that finds people who are not contacts, their profiles as the contact details read them,
// authorisation requests in every standing (refused ones included), and adding a found
// person who then authorises the own user.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "skype/sim/sim_client.h"

namespace skype::sim {
namespace {

Scenario contactsScenario() {
    return parseScenario(R"({
      "me": { "handle": "karel", "fullName": "Karel Dvořák", "status": 1 },
      "users": [
        { "handle": "jana", "fullName": "Jana Nováková", "status": 1, "city": "Praha",
          "province": "Hlavní město Praha", "country": "Česká republika",
          "about": "Učitelka", "moodText": "Na horách", "phoneHome": "+420 541 000 001",
          "phoneMobile": "+420 601 234 567", "phoneOffice": "+420 222 000 003",
          "homepage": "http://jana.cz", "birthday": "1985-04-02", "sex": "female",
          "language": "Czech", "authBuddies": 42 },
        { "handle": "petr", "fullName": "Petr Svoboda", "status": 2, "sex": "male",
          "birthday": "1979-12-21" },
        { "handle": "dana", "fullName": "Dana Šťastná", "status": 1, "relation": "waiting" },
        { "handle": "emil", "fullName": "Emil Žák", "status": 1, "relation": "blocked" },
        { "handle": "cyril", "fullName": "Cyril Řezáč", "status": 0, "relation": "pending" },
        { "handle": "zdenek.stransky", "fullName": "Zdeněk Stránský", "status": 1,
          "city": "Olomouc", "relation": "stranger" },
        { "handle": "lukas_k88", "status": 4, "relation": "stranger" }
      ]
    })",
                         QStringLiteral("contacts.json"));
}

QStringList handlesOf(const UserCollection& users) {
    QStringList handles;
    for (const UserPtr& u : users) {
        handles << u->Handle();
    }
    handles.sort();
    return handles;
}

class SimContactsTest : public ::testing::Test {
  protected:
    SimContactsTest() : client(contactsScenario(), nullptr) {
        client.setDelayScale(0.01);
        client.AttachClient(8, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.GroupList().Count() > 0; }, 5000));
    }

    // The members of the built-in group of `type`.
    QStringList members(int type) {
        for (const GroupPtr& g : client.ContactGroups()) {
            if (g->type() == type) {
                return handlesOf(g->Users());
            }
        }
        return {"<no group>"};
    }

    // Where a user stands, as the group walk of the contact list sees it.
    QString standing(const QString& handle) {
        if (members(10).contains(handle)) {
            return "blocked";
        }
        if (members(8).contains(handle)) {
            return "waiting";
        }
        if (members(6).contains(handle)) {
            return "pending";
        }
        if (members(2).contains(handle)) {
            return members(9).contains(handle) ? "friend" : "<contact not authorised by me>";
        }
        return members(1).contains(handle) ? "<listed, no contact>" : "stranger";
    }

    QString control(const char* line) { return client.applyControlLine(line); }

    SimClient client;
};

TEST_F(SimContactsTest, DirectorySearchFindsStrangersByHandleAndByName) {
    struct Case {
        const char* text;
        QStringList found;
    };
    const Case cases[] = {
        {"zdenek", {"zdenek.stransky"}},    // a stranger by a part of the handle
        {"LUKAS_K88", {"lukas_k88"}},       // by the whole handle, in another case
        {"stránský", {"zdenek.stransky"}},  // by the full name, without regard to case
        {" Zdeněk Stránský ", {"zdenek.stransky"}},
        {"emil", {"emil"}},  // a blocked user is in the directory too
        {"ová", {"jana"}},   // contacts are found as well
        {"karel", {}},       // not the own user
        {"nikdo", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handlesOf(client.FindUsers(QString::fromUtf8(c.text))), c.found) << c.text;
    }
}

TEST_F(SimContactsTest, ProfileFieldsReadAsTheContactDetailsTakeThem) {
    struct Case {
        const char* handle;
        const char* property;
        QString text;
    };
    const Case cases[] = {
        {"jana", "FullName", "Jana Nováková"},
        {"jana", "City", "Praha"},
        {"jana", "Province", "Hlavní město Praha"},
        {"jana", "Country", "Česká republika"},
        {"jana", "About", "Učitelka"},
        {"jana", "MoodText", "Na horách"},
        {"jana", "PhoneHome", "+420 541 000 001"},
        {"jana", "PhoneMobile", "+420 601 234 567"},
        {"jana", "PhoneOffice", "+420 222 000 003"},
        {"jana", "Homepage", "http://jana.cz"},
        {"jana", "Language", "Czech"},
        {"jana", "NumberOfAuthBuddies", "42"},
        // The client's numbers for the sex, its short date for the birthday.
        {"jana", "Sex", "1"},
        {"jana", "Birthday", "2.4.1985"},
        {"petr", "Sex", "0"},
        {"petr", "Birthday", "21.12.1979"},
        // Not given: no sex, and the client's date for no birthday.
        {"zdenek.stransky", "Sex", ""},
        {"zdenek.stransky", "Birthday", "1.1.1900"},
        {"zdenek.stransky", "NumberOfAuthBuddies", "0"},
        {"lukas_k88", "FullName", ""},
    };
    for (const Case& c : cases) {
        const UserPtr user = client.UserByHandle(QString::fromUtf8(c.handle));
        ASSERT_NE(user, nullptr) << c.handle;
        EXPECT_EQ(user->Property(QString::fromUtf8(c.property)).toString(), c.text)
            << c.handle << " " << c.property;
    }
    bool number = false;
    EXPECT_EQ(client.UserByHandle("jana")->Property("NumberOfAuthBuddies").toInt(&number), 42);
    EXPECT_TRUE(number);
}

// Block and unblock is how the program refuses a request. The user is then neither a
// contact nor waiting; the client announces the dropped request once more after the calls
// have returned, and the user's next request makes them wait again.
TEST_F(SimContactsTest, RefusedUserCanAskAgain) {
    QSignalSpy requests(&client, &Client::UserAuthorizationRequestReceived);
    const UserPtr dana = client.UserByHandle("dana");
    dana->SetBlocked(true);
    dana->SetBlocked(false);
    EXPECT_EQ(standing("dana"), "stranger");
    EXPECT_EQ(dana->BuddyStatus(), 0);
    EXPECT_EQ(requests.count(), 0) << "announced before the refusing command has finished";
    ASSERT_TRUE(requests.wait(1000));
    EXPECT_EQ(requests.last().at(0).value<UserPtr>()->Handle(), "dana");
    EXPECT_EQ(standing("dana"), "stranger");
    QTest::qWait(50);
    EXPECT_EQ(requests.count(), 1) << "the refused request is announced once";

    requests.clear();
    EXPECT_EQ(control(R"({"event":"authRequest","from":"dana"})"), "ok");
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.last().at(0).value<UserPtr>()->Handle(), "dana");
    EXPECT_EQ(standing("dana"), "waiting");

    // Refused again, then accepted on the next request.
    dana->SetBlocked(true);
    dana->SetBlocked(false);
    EXPECT_EQ(standing("dana"), "stranger");
    EXPECT_EQ(control(R"({"event":"authRequest","from":"dana"})"), "ok");
    dana->SetAuthorized(true);
    EXPECT_EQ(standing("dana"), "friend");
}

TEST_F(SimContactsTest, BlockingAndUnblockingOthersAnnouncesNoRequest) {
    QSignalSpy requests(&client, &Client::UserAuthorizationRequestReceived);
    for (const char* handle : {"jana", "cyril", "zdenek.stransky", "emil"}) {
        const UserPtr user = client.UserByHandle(handle);
        user->SetBlocked(true);
        user->SetBlocked(false);
    }
    QTest::qWait(50);
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(standing("jana"), "friend");
    EXPECT_EQ(standing("cyril"), "pending");
    EXPECT_EQ(standing("zdenek.stransky"), "stranger");
    EXPECT_EQ(standing("emil"), "friend");  // blocked before the program knew them
}

TEST_F(SimContactsTest, RequestFromEachStanding) {
    struct Case {
        const char* handle;
        QString before;
        bool raised;
        QString after;
    };
    const Case cases[] = {
        {"zdenek.stransky", "stranger", true, "waiting"},
        {"dana", "waiting", true, "waiting"},
        // Already authorised by the own user: the request is raised and settles nothing.
        {"jana", "friend", true, "friend"},
        {"cyril", "pending", true, "pending"},
        // A blocked user's request never arrives, and the block stays.
        {"emil", "blocked", false, "blocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        QSignalSpy requests(&client, &Client::UserAuthorizationRequestReceived);
        EXPECT_EQ(standing(c.handle), c.before);
        const QString line = QStringLiteral(R"({"event":"authRequest","from":"%1"})").arg(c.handle);
        EXPECT_EQ(client.applyControlLine(line.toUtf8()), "ok");
        EXPECT_EQ(requests.count(), c.raised ? 1 : 0);
        EXPECT_EQ(standing(c.handle), c.after);
    }
}

// Adding a found person: BuddyStatus 2 makes them a contact awaiting their authorisation,
// which an authorize event grants at once; their status then shows.
TEST_F(SimContactsTest, FoundStrangerAddedThenAuthorisedBecomesAContact) {
    QSignalSpy online(&client, &Client::OnlineStatus);
    client.setDelayScale(100.0);  // the person would accept by themselves only much later
    const UserCollection found = client.FindUsers("Stránský");
    ASSERT_EQ(found.Count(), 1);
    found.Item(1)->SetProperty("BuddyStatus", 2);
    EXPECT_EQ(standing("zdenek.stransky"), "pending");
    EXPECT_EQ(client.UserByHandle("zdenek.stransky")->BuddyStatus(), 2);
    EXPECT_FALSE(members(5).contains("zdenek.stransky"));

    EXPECT_EQ(control(R"({"event":"authorize","from":"Zdenek.Stransky"})"), "ok");
    EXPECT_EQ(standing("zdenek.stransky"), "friend");
    EXPECT_EQ(client.UserByHandle("zdenek.stransky")->BuddyStatus(), 3);
    EXPECT_TRUE(members(5).contains("zdenek.stransky"));  // online contacts
    ASSERT_EQ(online.count(), 1);
    EXPECT_EQ(online.last().at(0).value<UserPtr>()->Handle(), "zdenek.stransky");
    EXPECT_EQ(online.last().at(1).toInt(), 1);

    // Granted twice changes nothing; a scenario's pending contact is authorised the same way.
    EXPECT_EQ(control(R"({"event":"authorize","from":"zdenek.stransky"})"), "ok");
    EXPECT_EQ(online.count(), 1);
    EXPECT_EQ(control(R"({"event":"authorize","from":"cyril"})"), "ok");
    EXPECT_EQ(standing("cyril"), "friend");
}

TEST_F(SimContactsTest, AuthorizeFromSomeoneNotAskedIsRefused) {
    QSignalSpy online(&client, &Client::OnlineStatus);
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {R"({"event":"authorize","from":"lukas_k88"})",
         "error: \"lukas_k88\" was not asked for authorisation"},
        {R"({"event":"authorize","from":"dana"})",
         "error: \"dana\" was not asked for authorisation"},
        {R"({"event":"authorize","from":"emil"})",
         "error: \"emil\" was not asked for authorisation"},
        {R"({"event":"authorize","from":"nikdo"})", "error: unknown handle \"nikdo\""},
        {R"({"event":"authorize","from":"karel"})", "error: unknown handle \"karel\""},
        {R"({"event":"authorize"})", "error: control.from: missing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(control(c.line), QString::fromUtf8(c.answer)) << c.line;
    }
    EXPECT_EQ(online.count(), 0);
    EXPECT_EQ(standing("lukas_k88"), "stranger");
    EXPECT_EQ(standing("dana"), "waiting");
}

// Without an authorize event the added person accepts by themselves a moment later.
TEST_F(SimContactsTest, AddedPersonAcceptsByThemselves) {
    QSignalSpy online(&client, &Client::OnlineStatus);
    client.UserByHandle("lukas_k88")->SetProperty("BuddyStatus", 2);
    EXPECT_EQ(standing("lukas_k88"), "pending");
    ASSERT_TRUE(online.wait(2000));
    EXPECT_EQ(online.last().at(0).value<UserPtr>()->Handle(), "lukas_k88");
    EXPECT_EQ(online.last().at(1).toInt(), 4);
    EXPECT_EQ(standing("lukas_k88"), "friend");
}

}  // namespace
}  // namespace skype::sim
