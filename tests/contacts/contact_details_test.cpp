// The contact details: the text composed from a profile, and the window that shows it for a
// user of the client.
#include "contacts/contact_details.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/frm_properties.h"
#include "platform/window_marks.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

using contacts::kNotAContact;
using contacts::UserProfile;

// ComposeContactDetails joins its lines with CR LF; the window's text box hands them back
// separated by LF.
const QString kCrLf = QStringLiteral("\r\n");

// Every field filled, so each line ComposeContactDetails can produce appears once.
UserProfile fullProfile() {
    UserProfile p;
    p.FullName = QStringLiteral("Jana Nováková");
    p.MoodText = QStringLiteral("Těším se");
    p.About = QStringLiteral("Učitelka");
    p.City = QStringLiteral("Brno");
    p.Province = QStringLiteral("Jihomoravský kraj");
    p.Country = QStringLiteral("Česká republika");
    p.PhoneHome = QStringLiteral("541 213 456");
    p.PhoneMobile = QStringLiteral("601 234 567");
    p.PhoneOffice = QStringLiteral("222 515 300");
    p.Homepage = QStringLiteral("http://jana.cz");
    p.Birthday = QStringLiteral("12.4.1985");
    p.Sex = QStringLiteral("1");
    p.Language = QStringLiteral("Czech");
    p.NumberOfAuthBuddies = 42;
    p.StatusWords = QStringLiteral("Online");
    return p;
}

// A profile with nothing but the changes `change` makes.
UserProfile only(const std::function<void(UserProfile&)>& change) {
    // Starts from a default UserProfile, so the cases below show which lines appear from one or
    // two fields alone.
    UserProfile p;
    change(p);
    return p;
}

// Code 1 with StatusWords "Online" gives the status as written; Sex "1" becomes žena and Language
// "Czech" becomes čeština, while the other fields appear verbatim, each after its label, in this
// fixed order.
TEST(ContactDetailsText, EveryLineInOrderJoinedByCrLf) {
    EXPECT_EQ(
        contacts::ComposeContactDetails(fullProfile(), QStringLiteral("jana"),
                                        QStringLiteral("Jana"), 1),
        QStringList({"Jméno: Jana", "Jméno skype: jana", "Stav: Online", "nálada: Těším se",
                     "O mně: Učitelka", "Umístění: Brno, Jihomoravský kraj, Česká republika",
                     "Telefon: 541 213 456, 601 234 567, 222 515 300", "Web: http://jana.cz",
                     "Narození: 12.4.1985", "Pohlaví: žena", "Jazyk: čeština", "Kontaktů: 42"})
            .join(kCrLf));
}

TEST(ContactDetailsText, TheNameGivenElseTheFullName) {
    // An empty name falls back to FullName; an empty profile still gives both name lines, the
    // first with nothing after its label.
    EXPECT_TRUE(contacts::ComposeContactDetails(fullProfile(), "jana", "", kNotAContact)
                    .startsWith("Jméno: Jana Nováková" + kCrLf + "Jméno skype: jana" + kCrLf));
    EXPECT_EQ(contacts::ComposeContactDetails(UserProfile{}, "jana", "", kNotAContact),
              "Jméno: " + kCrLf + "Jméno skype: jana");
}

// Each case: the profile and the code, and the lines after the two name lines.
struct LinesCase {
    const char* name;
    UserProfile profile;
    qint32 code;
    QStringList expected;
};

// Codes above 100 decide the status line alone: 110, 106 and 108 have their own words with a
// trailing space, 105 gives an empty status, and StatusWords is ignored. kNotAContact drops the
// line; other codes use StatusWords.
TEST(ContactDetailsText, EachLineOnlyWhenItHasAValue) {
    const LinesCase cases[] = {
        {"blocked, whatever the client's status",
         only([](UserProfile& p) { p.StatusWords = "Online"; }),
         110,
         {"Stav: Blokovaný "}},
        {"does not share information", {}, 106, {"Stav: Nesdílí informace "}},
        {"awaits authorisation", {}, 108, {"Stav: Čeká na autorizaci "}},
        {"another code above 100",
         only([](UserProfile& p) { p.StatusWords = "Online"; }),
         105,
         {"Stav: "}},
        {"not a contact: no status",
         only([](UserProfile& p) { p.StatusWords = "Online"; }),
         kNotAContact,
         {}},
        {"the client's away words respelt",
         only([](UserProfile& p) { p.StatusWords = QStringLiteral("NEPRÍTOMNÝ"); }),
         2,
         {"Stav: Nepřítomný"}},
        {"other status words as given",
         only([](UserProfile& p) { p.StatusWords = QStringLiteral("Nerušit"); }),
         4,
         {"Stav: Nerušit"}},
        {"status words missing", {}, 0, {"Stav: "}},
        {"no birthday given",
         only([](UserProfile& p) { p.Birthday = "1.1.1900"; }),
         kNotAContact,
         {}},
        {"place without its middle part",
         only([](UserProfile& p) {
             // Empty slots before the first value are dropped and later ones kept: city and
             // country give "A, , C", the city alone "A, , ", the country alone "C", province and
             // country "P, C".
             p.City = "A";
             p.Country = "C";
         }),
         kNotAContact,
         {"Umístění: A, , C"}},
        {"place: the city alone",
         only([](UserProfile& p) { p.City = "A"; }),
         kNotAContact,
         {"Umístění: A, , "}},
        {"place: the country alone",
         only([](UserProfile& p) { p.Country = "C"; }),
         kNotAContact,
         {"Umístění: C"}},
        {"place: province and country",
         only([](UserProfile& p) {
             p.Province = "P";
             p.Country = "C";
         }),
         kNotAContact,
         {"Umístění: P, C"}},
        {"phones without the mobile",
         only([](UserProfile& p) {
             // Phones follow the same slot rule: home and office without the mobile give "1, , 3".
             p.PhoneHome = "1";
             p.PhoneOffice = "3";
         }),
         kNotAContact,
         {"Telefon: 1, , 3"}},
        {"a man", only([](UserProfile& p) { p.Sex = "0"; }), kNotAContact, {"Pohlaví: muž"}},
        {"sex unknown", only([](UserProfile& p) { p.Sex = "-1"; }), kNotAContact, {}},
        {"another language",
         only([](UserProfile& p) { p.Language = "German"; }),
         kNotAContact,
         {"Jazyk: German"}},
        {"no buddies", only([](UserProfile& p) { p.NumberOfAuthBuddies = 0; }), kNotAContact, {}},
    };
    // The two name lines come first in every case, since a name and handle are always given here.
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList head{"Jméno: Jana", "Jméno skype: jana"};
        EXPECT_EQ(contacts::ComposeContactDetails(c.profile, "jana", "Jana", c.code),
                  (head + c.expected).join(kCrLf));
    }
}

// Jana as the simulated client gives her, through the window the details open in.
const char* const kScenario = R"({
  "client": { "statusTexts": { "0": "Offline", "1": "Online", "2": "Neprítomný" } },
  "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák" },
  "users": [
    { "handle": "jana", "fullName": "Jana Nováková", "status": 2, "moodText": "Těším se",
      "about": "Učitelka", "city": "Brno", "country": "Česká republika",
      "phoneMobile": "601 234 567", "homepage": "http://jana.cz", "birthday": "1985-04-12",
      "sex": "female", "language": "Czech", "authBuddies": 42 },
    { "handle": "petr", "fullName": "Petr Svoboda", "status": 1, "sex": "male",
      "relation": "stranger" }
  ]
})";

// Shows the details through a real dialogs::frmProperties window, with a simulated client as the
// source of the profile and a RecordingReader in place of the screen reader, so the reader's
// announcements can be checked.
class ContactDetailsWindowTest : public ::testing::Test {
  protected:
    ContactDetailsWindowTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        // The raw pointer is taken before ownership moves; the bridge owns the reader from here
        // on.
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
        parent.setObjectName(QStringLiteral("frmMain"));
    }

    void startClient(const QString& scenario) {
        client = std::make_unique<skype::sim::SimClient>(
            skype::sim::parseScenario(scenario.toUtf8(), QStringLiteral("test")), nullptr);
        client->setDelayScale(0.0);
        // Attaches and waits up to 2 s for AttachStatus 0, so every case starts with an attached
        // client.
        client->AttachClient(8, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->AttachStatus() == 0; }, 2000));
    }

    // Opens the details; returns the text box's text (its lines separated by LF), or nothing
    // when no window opened. The window is read once the screen reader has announced its
    // text box, then closed.
    std::optional<QString> open(const QString& handle, const QString& name, qint32 code) {
        std::optional<QString> shown;
        QObject pending;  // drops the timer when no window ever ran it
        // ContactDetails runs the window modally and returns only once it closes, so the checks
        // are queued to run inside that modal loop; when no window opens, the lambda finds
        // window() null and leaves shown empty.
        QTimer::singleShot(0, &pending, [&] {
            dialogs::frmProperties* window = details.window();
            if (!window) {
                return;
            }
            EXPECT_EQ(QApplication::activeModalWidget(), window);
            EXPECT_EQ(platform::windowUserData(window), dialogs::frmProperties::kUserData);
            // Waits up to 2 s for the reader's first FocusVoice call; a failed wait still reads
            // and closes, so the outer call never hangs.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !focusAnnouncements().isEmpty(); }, 2000));
            shown = window->Text2->toPlainText();
            // Clicking OK ends the modal loop; ContactDetails then returns and must leave window()
            // null.
            window->cmdOK_Click();
        });
        details.ContactDetails(handle, name, code);
        EXPECT_EQ(details.window(), nullptr);
        return shown;
    }

    QStringList focusAnnouncements() const {
        // QStringList::filter matches anywhere in the string, so any recorded call containing
        // "FocusVoice|" counts.
        return reader->calls.filter(QStringLiteral("FocusVoice|"));
    }

    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    speech::CommonPreferences preferences;
    QWidget parent;
    std::unique_ptr<skype::sim::SimClient> client;
    // Deps give the client through a getter, so resetting client later makes the window see no
    // client at all.
    contacts::ContactDetailsWindow details{contacts::ContactDetailsWindow::Deps{
        [this] { return client.get(); }, bridge, preferences, &parent}};
};

TEST_F(ContactDetailsWindowTest, ShowsWhatTheClientKnowsAndTheReaderReadsIt) {
    startClient(kScenario);
    // The client's birthday 1985-04-12 shows as 12.4.1985 and its status text Neprítomný is
    // respelt. With no province the place keeps its slot, "Brno, , Česká republika", and the lone
    // mobile is followed by ", " for the empty office slot.
    const QString expected =
        QStringList({"Jméno: Jana", "Jméno skype: jana", "Stav: Nepřítomný", "nálada: Těším se",
                     "O mně: Učitelka", "Umístění: Brno, , Česká republika",
                     "Telefon: 601 234 567, ", "Web: http://jana.cz", "Narození: 12.4.1985",
                     "Pohlaví: žena", "Jazyk: čeština", "Kontaktů: 42"})
            .join(u'\n');

    EXPECT_EQ(open("jana", "Jana", 2), expected);
    // One FocusVoice call carries the caption "Detaily o kontaktu:" and the whole text, joined by
    // "|".
    EXPECT_EQ(focusAnnouncements(), QStringList{"FocusVoice|Detaily o kontaktu:|" + expected +
                                                "|Text2|frmProperties|0|1|1|0"});

    // A search result: not a contact, no name of its own.
    EXPECT_EQ(open("petr", "", kNotAContact),
              "Jméno: Petr Svoboda\nJméno skype: petr\nPohlaví: muž");
}

TEST_F(ContactDetailsWindowTest, AValueTheClientFailsToGiveIsLeftOut) {
    // Each failing member empties or removes its line: a failed StatusText leaves "Stav: " bare,
    // About and NumberOfAuthBuddies drop their lines, and without City the place shrinks to the
    // country alone.
    QString scenario = QString::fromUtf8(kScenario);
    scenario.replace(
        QStringLiteral(R"("client": {)"),
        QStringLiteral(R"("client": { "failures": [ { "member": "About" }, { "member": "City" },
                       { "member": "NumberOfAuthBuddies" }, { "member": "StatusText" } ],)"));
    startClient(scenario);

    const QString shown = open("jana", "Jana", 2).value_or(QString());
    EXPECT_TRUE(shown.contains("Stav: \nnálada: Těším se")) << shown.toStdString();
    EXPECT_FALSE(shown.contains("O mně")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Umístění: Česká republika\n")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Jazyk: čeština")) << shown.toStdString();
}

TEST_F(ContactDetailsWindowTest, NothingShownWithoutAUser) {
    struct Case {
        const char* name;
        const char* scenarioFailures;
        const char* handle;
    };
    const Case cases[] = {
        {"empty handle", "", ""},
        {"unknown handle", "", "nikdo"},
        {"the client fails to look the user up", R"("failures": [{"member": "UserByHandle"}])",
         "jana"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString scenario = QString::fromUtf8(kScenario);
        // Splices the case's failures into the client object, adding the comma only when there are
        // failures, so the JSON stays valid.
        scenario.replace(QStringLiteral(R"("client": {)"),
                         QStringLiteral(R"("client": { %1%2)")
                             .arg(QString::fromUtf8(c.scenarioFailures),
                                  *c.scenarioFailures ? QStringLiteral(",") : QString()));
        // Each case starts a new client, which replaces the previous one in the fixture.
        startClient(scenario);
        // No window opens, so the queued check finds nothing and open() returns nullopt.
        EXPECT_EQ(open(c.handle, "Jana", 1), std::nullopt);
    }
    // With the getter now returning null, ContactDetails must still return without a window.
    client.reset();
    EXPECT_EQ(open("jana", "Jana", 1), std::nullopt);  // no client at all
    // No window in any case also means the reader was never sent a focus announcement.
    EXPECT_TRUE(focusAnnouncements().isEmpty());
}

}  // namespace
