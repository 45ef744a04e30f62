/*
 * Exercises the contact list against a simulated client loaded from a scenario of twelve users.
 * They cover online, away, do-not-disturb, offline, unnamed and display-named contacts, plus
 * waiting, pending, blocked and stranger relations. The fixture attaches the client, waits for its
 * groups, builds the list over the real widgets from ContactListControls and activates the window,
 * so focus and key events behave as they do in use. The tests then fill the list and check the
 * rows, the status label, the announcements captured by a recording reader, the filter actions,
 * in-place refreshes and the action menu for each contact.
 */
#include "contacts/contact_list.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "app/csetting.h"
#include "dialogs/frm_action.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/contact_list_controls.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

// Every kind of contact the list must tell apart.
const char* const kScenario = R"({
  "client": { "statusTexts": { "-1": "Neznámý", "0": "Offline", "1": "Online",
                               "2": "Neprítomný", "4": "Nerušit" } },
  "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák" },
  "users": [
    { "handle": "zuzana", "fullName": "Zuzana Malá", "status": 1 },
    { "handle": "jana", "fullName": "Jana Nováková", "status": 1, "moodText": "Těším se" },
    { "handle": "petr", "fullName": "Petr Svoboda", "status": 2 },
    { "handle": "adam", "fullName": "Adam Černý", "status": 4 },
    { "handle": "olga", "fullName": "Olga Tichá", "status": 0 },
    { "handle": "kaja", "fullName": "Karel Novák", "displayName": "Kája", "status": 1 },
    { "handle": "bez.jmena", "status": 1 },
    { "handle": "nouma", "fullName": "ňouma", "status": 1 },
    { "handle": "ceka", "fullName": "Čekající Člověk", "relation": "waiting" },
    { "handle": "zada", "fullName": "Žádající Žena", "relation": "pending", "status": 1 },
    { "handle": "blok", "fullName": "Blokovaný Bob", "relation": "blocked", "status": 1 },
    { "handle": "cizi", "fullName": "Cizí Člověk", "relation": "stranger", "status": 1 }
  ]
})";

class ContactListTest : public ::testing::Test, protected ContactListControls {
  protected:
    ContactListTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        // The raw pointer is kept before ownership moves to the bridge, so tests can read and
        // clear the recorded calls; it stays valid only as long as bridge does.
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));

        // Filter 1 is the full view, and tests that fill without choosing a filter get it.
        settings.setShowContactsFilter(1);

        client = std::make_unique<skype::sim::SimClient>(
            skype::sim::parseScenario(kScenario, QStringLiteral("test")), nullptr);
        // With a delay scale of zero, construction only waits until the client reports at least
        // one group; the wait fails the test after 2000 ms.
        client->setDelayScale(0.0);
        client->AttachClient(8, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return client->GroupList().Count() > 0; }, 2000));

        // The client is fetched through a getter, and conversations is read through its lambda
        // whenever the list asks, so a test can assign it before filling. The two counters record
        // how often the contact view was shown and the list focused.
        list = std::make_unique<contacts::ContactList>(
            widgets(), contacts::ContactList::Deps{
                           [this] { return client.get(); }, bridge, settings, preferences,
                           [this] { return conversations; }, [this] { ++contactViewShown; },
                           [this] { ++focusedByUser; }});
        // The window must be active for the focus checks, such as focusedByUser, and for key
        // clicks on the list.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < lstContact.count(); ++i) {
            texts << lstContact.item(i)->text();
        }
        return texts;
    }

    // The values of the focus announcements made since the last clear.
    QStringList announced() const {
        QStringList values;
        for (const QString& call : reader->calls) {
            if (call.startsWith(QStringLiteral("FocusVoice|"))) {
                // Each recorded call is a '|'-separated line with fields numbered from zero, so
                // field 2 is the third field, which holds the announced value.
                values << call.section(QLatin1Char('|'), 2, 2);
            }
        }
        return values;
    }

    // Matches by prefix, so a first name finds its row and a row with an added suffix still
    // matches. Returns the first match, or -1 when none matches.
    int rowOf(const QString& text) const {
        for (int i = 0; i < lstContact.count(); ++i) {
            if (lstContact.item(i)->text().startsWith(text)) {
                return i;
            }
        }
        return -1;
    }

    // Opens the action menu for row `row` and answers it with `keys`; returns the menu's
    // answers as shown.
    QStringList actionMenu(int row, const QList<Qt::Key>& keys) {
        lstContact.setCurrentRow(row);
        QStringList shown;
        // The menu runs inside lstContact_DblClick, so the answering code is queued on a
        // zero-delay timer that fires from within that call. The local QObject is the timer's
        // context, which drops the callback if it has not run when the function returns. If no
        // action menu is open when it fires, shown stays empty and no keys are sent.
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            auto* menu = qobject_cast<dialogs::frmAction*>(list->actionMenu());
            if (!menu) {
                return;
            }
            // Menu labels are numbered from 1 up to lastItem inclusive.
            for (int i = 1; i <= menu->lastItem(); ++i) {
                shown << menu->label(i)->text();
            }
            for (Qt::Key key : keys) {
                QTest::keyClick(menu, key);
            }
        });
        // The double-click opens the menu, and the queued lambda reads and answers it before this
        // call returns, so shown is complete here.
        list->lstContact_DblClick();
        return shown;
    }

    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    app::cSetting settings{app::cSetting::Hooks{}};
    speech::CommonPreferences preferences;
    std::vector<contacts::ConversationMark> conversations;
    int contactViewShown = 0;
    int focusedByUser = 0;
    std::unique_ptr<skype::sim::SimClient> client;
    std::unique_ptr<contacts::ContactList> list;
};

TEST_F(ContactListTest, GathersOrdersAndShowsTheContacts) {
    list->FillUsersList();

    // Online first (ň before every listed letter), then 2 to 6, then offline, then the
    // two authorisation states; the blocked contact and the stranger are not listed.
    EXPECT_EQ(items(), (QStringList{"ňouma", "bez.jmena", "Jana Nováková", "Kája", "Zuzana Malá",
                                    "Adam Černý", "Petr Svoboda", "Olga Tichá", "Žádající Žena",
                                    "Čekající Člověk"}));
    // Ten rows: the twelve users minus the blocked contact and the stranger.
    EXPECT_EQ(Label1.text(), QStringLiteral("Kontaktů 10"));
    EXPECT_EQ(txtAddress.text(), QStringLiteral("Kontakty:"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pellamor"));
    EXPECT_TRUE(lstContact.isVisible());
    EXPECT_EQ(contactViewShown, 1);
    EXPECT_EQ(lstContact.currentRow(), 0);
    EXPECT_EQ(focusedByUser, 1);  // the list had the focus

    // Statuses are read from allContacts, which also holds the blocked contact that is not shown;
    // the stranger is in neither.
    std::map<QString, qint32> status;
    for (const contacts::ContactRecord& record : list->allContacts()) {
        status[record.Handle] = record.Status;
    }
    EXPECT_EQ(status.at(QStringLiteral("zada")), 106);  // a contact first, then pending
    EXPECT_EQ(status.at(QStringLiteral("ceka")), 108);
    EXPECT_EQ(status.at(QStringLiteral("blok")), 110);
    EXPECT_EQ(status.at(QStringLiteral("petr")), 2);
    EXPECT_EQ(status.count(QStringLiteral("cizi")), 0u);
    // shownContacts runs parallel to the rows with one record per row, which later tests rely on
    // when they index it by row.
    ASSERT_EQ(list->shownContacts().size(), static_cast<size_t>(lstContact.count()));
}

TEST_F(ContactListTest, DescriptionsSayStatusAndMood) {
    list->FillUsersList();
    struct Case {
        const char* item;
        const char* spoken;
        const char* label;
    };
    // Each contact is spoken as name, status text and mood, while Label1 shows the same without
    // the name and with a leading space. The authorisation states keep a trailing space. The
    // expected text for status 2 is the list's own and differs in spelling from the scenario's
    // statusTexts entry.
    const Case cases[] = {
        {"Jana Nováková", "Jana Nováková Online Těším se", " Online - Těším se"},
        {"Petr Svoboda", "Petr Svoboda Nepřítomný", " Nepřítomný"},
        {"Adam Černý", "Adam Černý Nerušit", " Nerušit"},
        {"Žádající Žena", "Žádající Žena Nesdílí informace ", " Nesdílí informace "},
        {"Čekající Člověk", "Čekající Člověk Čeká na autorizaci ", " Čeká na autorizaci "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const int row = rowOf(QString::fromUtf8(c.item));
        ASSERT_GE(row, 0);
        lstContact.setCurrentRow(row);
        EXPECT_EQ(list->GetContactItemString(), QString::fromUtf8(c.spoken));
        EXPECT_EQ(Label1.text(), QString::fromUtf8(c.label));
    }
    // chooseFilter(4) rebuilds the view with only the blocked contact, which is then current
    // without any setCurrentRow.
    list->chooseFilter(4);
    ASSERT_EQ(items(), QStringList{"Blokovaný Bob"});
    EXPECT_EQ(list->GetContactItemString(), QStringLiteral("Blokovaný Bob Blokovaný "));
}

TEST_F(ContactListTest, FiltersShowTheirContacts) {
    struct Case {
        int filter;
        QStringList shown;
    };
    // The cases run in order over one list: filter 2 shows just the five online rows, filter 4 the
    // blocked one, and filter 1 all ten again.
    const Case cases[] = {
        {2, {"ňouma", "bez.jmena", "Jana Nováková", "Kája", "Zuzana Malá"}},
        {4, {"Blokovaný Bob"}},
        {1,
         {"ňouma", "bez.jmena", "Jana Nováková", "Kája", "Zuzana Malá", "Adam Černý",
          "Petr Svoboda", "Olga Tichá", "Žádající Žena", "Čekající Člověk"}},
    };
    list->FillUsersList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        reader->calls.clear();
        // filters holds the four view actions in filter order, so filter n is filters[n - 1], and
        // exactly one of them is expected to be checked at a time.
        filters[c.filter - 1].trigger();
        EXPECT_EQ(items(), c.shown);
        EXPECT_EQ(settings.ShowContactsFilter(), c.filter);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(filters[i].isChecked(), i == c.filter - 1) << i;
        }
        // The first contact of the new view is announced, and the label shows its status.
        EXPECT_EQ(announced().size(), 1);
        EXPECT_TRUE(Label1.text().startsWith(QLatin1Char(' '))) << Label1.text().toStdString();
    }

    // No unread conversation: "with new messages" only beeps and changes nothing.
    filters[2].trigger();
    // Both the setting and the checked action stay on filter 1, the last one the loop chose.
    EXPECT_EQ(settings.ShowContactsFilter(), 1);
    EXPECT_FALSE(filters[2].isChecked());
    EXPECT_TRUE(filters[0].isChecked());
    EXPECT_EQ(items().size(), 10);
}

TEST_F(ContactListTest, UnreadConversationsAreMarkedAndFiltered) {
    // Each mark pairs a handle with a number, and the list reads the marks through the
    // conversations getter when it fills.
    conversations = {{QStringLiteral("petr"), 1}, {QStringLiteral("jana"), 2}};
    list->FillUsersList();
    // Only the mark with 1 adds the suffix; the contact marked 2 keeps its plain name and, below,
    // is left out of filter 3.
    EXPECT_TRUE(items().contains(QStringLiteral("Petr Svoboda (nové zprávy)")));
    EXPECT_TRUE(items().contains(QStringLiteral("Jana Nováková")));
    filters[2].trigger();
    EXPECT_EQ(items(), QStringList{"Petr Svoboda (nové zprávy)"});
    EXPECT_TRUE(filters[2].isChecked());
}

TEST_F(ContactListTest, NoFilterOrNoContactsGiveAnEmptyList) {
    // Filters 0 and 5 lie outside 1 to 4. Each gives no rows and a count of 0, and announcing the
    // selection says the empty-list phrase instead of a contact.
    for (int filter : {0, 5}) {
        SCOPED_TRACE(filter);
        settings.setShowContactsFilter(filter);
        list->FillUsersList();
        EXPECT_EQ(lstContact.count(), 0);
        EXPECT_EQ(Label1.text(), QStringLiteral("Kontaktů 0"));
        reader->calls.clear();
        list->AnnounceSelectedContact();
        EXPECT_EQ(announced(), QStringList{"prázdný seznam"});
    }
}

TEST_F(ContactListTest, MovingIsAnnouncedButRefreshesAreNot) {
    list->FillUsersList();
    lstContact.setFocus();
    reader->calls.clear();
    // Down from row 0 moves to row 1, which is announced as its name followed by its status.
    QTest::keyClick(&lstContact, Qt::Key_Down);
    EXPECT_EQ(announced(), QStringList{"bez.jmena Online"});
    // The first recorded call carries the control and window names followed by fixed trailing
    // values, and the test pins that part of the line.
    EXPECT_TRUE(reader->calls.first().contains(QStringLiteral("|lstContact|frmMain|-2|0|0|0")));

    // A status event refreshes the whole list: the selection stays, nothing is said...
    reader->calls.clear();
    list->RefreshKeepingSelection();
    EXPECT_EQ(lstContact.currentItem()->text(), QStringLiteral("bez.jmena"));
    EXPECT_TRUE(announced().isEmpty());
    // ...and the user's next move is announced as usual.
    QTest::keyClick(&lstContact, Qt::Key_Down);
    EXPECT_EQ(announced(), QStringList{"Jana Nováková Online Těším se"});

    // In the background (a status event while the window is away; nothing in the program
    // raises one yet) the selection is left alone and remembered for later.
    list->setBackgroundRefresh(true);
    list->RefreshKeepingSelection();
    list->setBackgroundRefresh(false);
    // When the window comes back to a list left without selection, the contact is selected
    // again and said.
    lstContact.setCurrentRow(-1);
    EXPECT_EQ(list->activationText(), QStringLiteral("Jana Nováková Online Těším se"));
    EXPECT_EQ(lstContact.currentItem()->text(), QStringLiteral("Jana Nováková"));
    // Only once: what was remembered is forgotten when it has been used.
    lstContact.setCurrentRow(-1);
    list->activationText();
    EXPECT_EQ(lstContact.currentItem(), nullptr);
}

// A click announces the contact once: with the selection it changes, or by itself on the
// contact that was already selected.
TEST_F(ContactListTest, AClickAnnouncesTheContactOnce) {
    list->FillUsersList();
    lstContact.setFocus();
    const auto click = [&](int row) {
        const QRect item = lstContact.visualItemRect(lstContact.item(row));
        // Clicks the centre of the row's rectangle in the viewport, which is where the list takes
        // mouse input.
        QTest::mouseClick(lstContact.viewport(), Qt::LeftButton, {}, item.center());
    };
    for (const int row : {1, 1}) {  // another contact, then the same one again
        SCOPED_TRACE(row);
        reader->calls.clear();
        click(row);
        EXPECT_EQ(lstContact.currentRow(), row);
        // Both clicks give exactly one announcement: the first through the change of selection,
        // the second on the unchanged selection.
        EXPECT_EQ(announced(), QStringList{"bez.jmena Online"});
    }
}

// The list is updated in place on a refresh; after any change it must read exactly as a
// list built from nothing, with the selection kept.
TEST_F(ContactListTest, RefreshAfterAnEventMatchesAFreshList) {
    const char* events[] = {
        R"({"event":"status","user":"olga","status":1})",    // offline -> online: moves up
        R"({"event":"status","user":"jana","status":0})",    // online -> offline: moves down
        R"({"event":"status","user":"adam","status":2})",    // stays in its group
        R"({"event":"authRequest","from":"cizi"})",          // a stranger appears (108)
        R"({"event":"status","user":"nouma","status":-1})",  // the first row moves to the end
    };
    list->FillUsersList();
    // The selection starts on a row in the middle, which several of the events move.
    lstContact.setCurrentRow(rowOf(QStringLiteral("Petr")));
    for (const char* event : events) {
        SCOPED_TRACE(event);
        // The simulator answers "ok" when it has accepted the control line.
        ASSERT_EQ(client->applyControlLine(event), "ok");
        list->RefreshKeepingSelection();

        // A second list over a fresh widget fills from nothing to give the expected rows. It
        // shares the client, settings, label and address box, and it gets empty conversation and
        // callback functions.
        QListWidget fresh;
        contacts::ContactList::Widgets widgets;
        widgets.window = &window;
        widgets.lstContact = &fresh;
        widgets.txtAddress = &txtAddress;
        widgets.Label1 = &Label1;
        contacts::ContactList other(
            widgets,
            contacts::ContactList::Deps{
                [this] { return client.get(); }, bridge, settings, preferences, {}, {}, {}});
        other.FillUsersList();
        QStringList expected;
        for (int i = 0; i < fresh.count(); ++i) {
            expected << fresh.item(i)->text();
        }
        EXPECT_EQ(items(), expected);
        ASSERT_NE(lstContact.currentItem(), nullptr);
        // The selected contact stays selected through every reorder, including the one where the
        // first row moves to the end.
        EXPECT_EQ(lstContact.currentItem()->text(), QStringLiteral("Petr Svoboda"));
        EXPECT_EQ(list->shownContacts().size(), static_cast<size_t>(lstContact.count()));
    }
}

TEST_F(ContactListTest, ActionMenuFitsTheContact) {
    list->FillUsersList();
    // The spy records each actionChosen emission with the action and the handle as its two
    // arguments.
    QSignalSpy chosen(list.get(), &contacts::ContactList::actionChosen);
    struct Case {
        const char* item;
        QStringList answers;
        QList<Qt::Key> keys;
        int action;  // -1: none
    };
    using A = contacts::ContactList::Action;
    // The answers differ by kind: a waiting contact adds authorise and refuse, and a pending one
    // adds a request. Three Downs from the first answer reach the fourth, Authorise. Escape, and
    // End followed by Return on Back, emit nothing.
    const Case cases[] = {
        {"Jana",
         {"Volat", "Poslat zprávu", "Poslat soubor", "Zpět"},
         {Qt::Key_Return},
         static_cast<int>(A::Call)},
        {"Čekající",
         {"Volat", "Poslat zprávu", "Poslat soubor", "Autorizovat", "Zamítnout", "Zpět"},
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         static_cast<int>(A::Authorise)},
        {"Žádající",
         {"Volat", "Poslat zprávu", "Poslat soubor", "Požádat o autorizaci", "Zpět"},
         {Qt::Key_Escape},
         -1},
        {"Petr",
         {"Volat", "Poslat zprávu", "Poslat soubor", "Zpět"},
         {Qt::Key_End, Qt::Key_Return},
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        chosen.clear();
        const int row = rowOf(QString::fromUtf8(c.item));
        ASSERT_GE(row, 0);
        EXPECT_EQ(actionMenu(row, c.keys), c.answers);
        // After any answer, including Escape, the list reports that it skips the focus
        // announcement.
        EXPECT_TRUE(list->skipsFocusAnnouncement());
        if (c.action < 0) {
            EXPECT_TRUE(chosen.isEmpty());
        } else {
            ASSERT_EQ(chosen.size(), 1);
            EXPECT_EQ(static_cast<int>(chosen.first().at(0).value<contacts::ContactList::Action>()),
                      c.action);
            // The emitted handle is the one of the row the menu was opened on.
            EXPECT_EQ(chosen.first().at(1).toString(),
                      list->shownContacts().at(static_cast<size_t>(row)).Handle);
        }
    }
    list->chooseFilter(4);
    chosen.clear();
    EXPECT_EQ(actionMenu(0, {Qt::Key_Return}), (QStringList{"Odblokovat", "Zpět"}));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().at(1).toString(), QStringLiteral("blok"));

    // With an unread mark on the blocked contact, switching to filter 1 and back to 4 refills the
    // view with the mark. The blocked contact's menu then offers calling, messaging, history and
    // file answers in place of unblocking.
    conversations = {{QStringLiteral("blok"), 1}};
    list->chooseFilter(1);
    list->chooseFilter(4);
    EXPECT_EQ(actionMenu(0, {Qt::Key_Escape}),
              (QStringList{"Volat", "Poslat zprávu", "Otevřít historii", "Poslat soubor", "Zpět"}));
}

}  // namespace
