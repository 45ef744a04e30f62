/*
 * Tests the contact management commands for adding, renaming, blocking, removing, unblocking,
 * answering authorisation requests and showing properties. They run over a simulated client that
 * writes each call it receives to a transcript in a temporary directory. The fixture builds the
 * contact list over real controls, builds the management object over that list, its widget and the
 * window, and fills the list before each test. Modal dialogs opened by the commands are answered
 * by a polling timer that applies queued answers in turn, and changes() reads the transcript back
 * to show which client calls were made.
 */
#include "contacts/contact_management.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <deque>
#include <functional>
#include <memory>

#include "app/csetting.h"
#include "dialogs/dialog_values.h"
#include "platform/transcript.h"
#include "platform/window_marks.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/contact_list_controls.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"
#include "support/temp_config_home.h"

namespace {

// Two online contacts, one blocked, one waiting, and three strangers whose handles share the
// prefix the search test types. The strangers differ in which of name, city and country they have.
constexpr char kScenario[] = R"({
  "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák", "status": 1 },
  "users": [
    { "handle": "jana.novakova", "fullName": "Jana Nováková", "status": 1 },
    { "handle": "petr.svoboda", "fullName": "Petr Svoboda", "status": 1 },
    { "handle": "eva.blokovana", "fullName": "Eva Blokovaná", "relation": "blocked" },
    { "handle": "dana.cekajici", "fullName": "Dana Čekající", "relation": "waiting" },
    { "handle": "tomas.novy", "fullName": "Tomáš Nový", "city": "Brno", "country": "Česko",
      "relation": "stranger" },
    { "handle": "tomas.bez.jmena", "relation": "stranger" },
    { "handle": "tomas.cizi", "fullName": "Tomáš Cizí", "country": "Slovensko",
      "relation": "stranger" }
  ]
})";

using Answer = std::function<void(QWidget*)>;

// The client's list with management over it: a simulated client writing a transcript, the
// contact list over real controls, a recording screen reader.
class ContactManagementTest : public ::testing::Test, protected ContactListControls {
  protected:
    ContactManagementTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        auto recording = std::make_unique<RecordingReader>();
        reader = recording.get();
        bridge.setReader(std::move(recording));
        settings.setShowContactsFilter(1);
        // Unlike in the list tests, the client is given the transcript, which member
        // initialisation has already opened by the time this body runs.
        client = std::make_unique<skype::sim::SimClient>(
            skype::sim::parseScenario(kScenario, QStringLiteral("test")), transcript.get());
        client->setDelayScale(0.0);
        client->AttachClient(8, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return client->GroupList().Count() > 0; }, 2000));

        list = std::make_unique<contacts::ContactList>(
            widgets(),
            contacts::ContactList::Deps{
                [this] { return client.get(); }, bridge, settings, preferences, {}, [] {}, [] {}});
        // The last dependency receives the handle, name and code for the properties command; here
        // it records them as one '|'-joined line.
        management =
            std::make_unique<contacts::ContactManagement>(contacts::ContactManagement::Deps{
                [this] { return client.get(); }, bridge, preferences, values, *list, lstContact,
                window,
                [this](const QString& handle, const QString& name, int code) {
                    details << QStringLiteral("%1|%2|%3").arg(handle, name).arg(code);
                }});
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The list is filled last, after the window is active, so every test starts with rows to
        // select.
        list->FillUsersList();
    }

    // Runs `open`, answering the modal windows it opens one after another with `answers`.
    // Returns how many were answered.
    int withModals(const std::function<void()>& open, std::deque<Answer> answers) {
        int answered = 0;
        QWidget* last = nullptr;
        QTimer poll;
        poll.setInterval(5);
        // Every 5 ms the timer looks for an active modal widget it has not answered yet.
        // Remembering the last one keeps a dialog from being answered twice while it closes, and
        // once the queue is empty, further modals are not answered.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last || answers.empty()) {
                return;
            }
            last = modal;
            Answer answer = std::move(answers.front());
            answers.pop_front();
            ++answered;
            answer(modal);
        });
        poll.start();
        // The commands' modal loops run inside open(), and the timer keeps firing in them. The
        // returned count lets a test see whether a dialog appeared at all.
        open();
        poll.stop();
        return answered;
    }

    // Fills the entry box named Text1 and presses Return; with an empty text this drives the
    // empty-name path.
    static Answer type(const QString& text) {
        return [text](QWidget* dialog) {
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
            // An ASSERT inside an answer only returns from the lambda, so the test itself goes on
            // after a missing control.
            ASSERT_NE(box, nullptr);
            box->setText(text);
            QTest::keyClick(box, Qt::Key_Return);
        };
    }
    static Answer press(Qt::Key key) {
        return [key](QWidget* dialog) { QTest::keyClick(dialog, key); };
    }
    static Answer yes() {
        return [](QWidget* dialog) {
            auto* button = dialog->findChild<QPushButton*>(QStringLiteral("cmdYES"));
            ASSERT_NE(button, nullptr);
            button->click();
        };
    }
    // Picks result `row` in the search results and adds it.
    Answer pick(int row) {
        return [this, row](QWidget* dialog) {
            auto* results = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
            ASSERT_NE(results, nullptr);
            for (int i = 0; i < results->count(); ++i) {
                found << results->item(i)->text();
            }
            results->setCurrentRow(row);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdSelect"))->click();
        };
    }

    // What the program changed in the client, in order.
    QStringList changes() const {
        // Keeps only the lines that start with "client" and a tab, and drops the AttachClient from
        // set-up, so an unchanged list means no command reached the client.
        QStringList lines = QString::fromUtf8(readAllBytes(dir.filePath("t.txt")))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                .filter(QRegularExpression(QStringLiteral("^client\t")));
        lines.removeIf([](const QString& line) { return line.startsWith("client\tAttachClient"); });
        return lines;
    }

    // Selects the first row whose text starts with text, and fails the test without stopping it
    // when none matches.
    void select(const QString& text) {
        for (int i = 0; i < lstContact.count(); ++i) {
            if (lstContact.item(i)->text().startsWith(text)) {
                lstContact.setCurrentRow(i);
                return;
            }
        }
        ADD_FAILURE() << "no contact " << text.toStdString();
    }
    // Counts blocked records in allContacts, including those the current view does not show.
    int blockedCount() const {
        int n = 0;
        for (const contacts::ContactRecord& r : list->allContacts()) {
            n += r.Status == contacts::kStatusBlocked;
        }
        return n;
    }

    // dir is declared before transcript because the transcript's initialiser uses its path, and
    // members are initialised in declaration order.
    QTemporaryDir dir;
    std::unique_ptr<platform::Transcript> transcript =
        platform::Transcript::open(dir.filePath(QStringLiteral("t.txt")));
    speech::ReaderBridge bridge;
    RecordingReader* reader = nullptr;
    app::cSetting settings{app::cSetting::Hooks{}};
    speech::CommonPreferences preferences;
    dialogs::DialogValues values;
    std::unique_ptr<skype::sim::SimClient> client;
    std::unique_ptr<contacts::ContactList> list;
    std::unique_ptr<contacts::ContactManagement> management;
    QStringList details;
    QStringList found;
};

// Every way out of a command before its end changes nothing in the client.
TEST_F(ContactManagementTest, CancellingChangesNothing) {
    const struct {
        const char* name;
        void (contacts::ContactManagement::*command)();
        std::deque<Answer> answers;
    } cases[] = {
        {"add: Escape in the name",
         &contacts::ContactManagement::mnuAddContact,
         {press(Qt::Key_Escape)}},
        {"add: an empty name", &contacts::ContactManagement::mnuAddContact, {type(QString())}},
        {"add: Storno in the results",
         &contacts::ContactManagement::mnuAddContact,
         {type(QStringLiteral("tomas")), press(Qt::Key_Escape)}},
        {"add: nothing found",
         &contacts::ContactManagement::mnuAddContact,
         {type(QStringLiteral("nikdo.takovy"))}},
        {"rename: Escape", &contacts::ContactManagement::mnuRenameContact, {press(Qt::Key_Escape)}},
        {"rename: an empty name",
         &contacts::ContactManagement::mnuRenameContact,
         {type(QString())}},
        {"block: Ne", &contacts::ContactManagement::mnuBlockContact, {press(Qt::Key_Escape)}},
        {"remove: Ne", &contacts::ContactManagement::mnuRemoveContact, {press(Qt::Key_Escape)}},
    };
    // Each case expects every queued answer to be used, which shows the dialogs opened, and
    // expects the transcript unchanged. In the nothing-found case, only the name dialog is
    // expected to open. ChosenFoundIndex stays 0 when nothing is picked.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        select(QStringLiteral("Jana"));
        const QStringList before = changes();
        const qsizetype expected = static_cast<qsizetype>(c.answers.size());
        EXPECT_EQ(withModals([&] { (management.get()->*c.command)(); }, c.answers), expected);
        EXPECT_EQ(changes(), before);
        EXPECT_EQ(values.ChosenFoundIndex, 0);
    }
}

// A search lists every user found by name, city and country, or by handle; the chosen one
// is asked to become a contact.
TEST_F(ContactManagementTest, AddingAContactThroughTheSearch) {
    // type answers the name dialog and pick(2) the results dialog, so two dialogs are answered.
    EXPECT_EQ(
        withModals([&] { management->mnuAddContact(); }, {type(QStringLiteral("tomas")), pick(2)}),
        2);
    // A result reads name, city and country joined by ", " and leaves out the parts that are not
    // set; a user with no name is shown by its handle.
    EXPECT_EQ(found, (QStringList{QStringLiteral("Tomáš Nový, Brno, Česko"),
                                  QStringLiteral("tomas.bez.jmena"),
                                  QStringLiteral("Tomáš Cizí, Slovensko")}));
    // Picking row 2 gives ChosenFoundIndex 3, so the stored index counts from 1.
    EXPECT_EQ(values.ChosenFoundIndex, 3);
    // The only client call is BuddyStatus for the chosen handle with the value 2.
    EXPECT_EQ(changes(), QStringList{QStringLiteral("client\tBuddyStatus\ttomas.cizi\t2")});
}

// Renaming sets the name in every group and selects the contact under its new name; the
// entry dialog shows the current name and carries the rename mark.
TEST_F(ContactManagementTest, RenamingSelectsTheRenamedContact) {
    select(QStringLiteral("Petr"));
    QString shown;
    int mark = 0;
    withModals([&] { management->mnuRenameContact(); }, {[&](QWidget* dialog) {
                   shown = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
                   // windowUserData reads the mark set on the dialog's window, and the test
                   // expects it to be 2118.
                   mark = platform::windowUserData(dialog);
                   type(QStringLiteral("Péťa"))(dialog);
               }});
    EXPECT_EQ(shown, QStringLiteral("Petr Svoboda"));
    EXPECT_EQ(mark, 2118);
    // contains rather than equality, so other calls around the DisplayName call do not fail the
    // check.
    EXPECT_TRUE(changes().contains(QStringLiteral("client\tDisplayName\tpetr.svoboda\tPéťa")))
        << changes().join('\n').toStdString();
    ASSERT_GE(lstContact.currentRow(), 0);
    EXPECT_TRUE(lstContact.currentItem()->text().startsWith(QStringLiteral("Péťa")));
}

// Block and remove ask first, and act only while the list is shown; remove leaves the list
// as it is until the next refresh.
TEST_F(ContactManagementTest, BlockAndRemoveAskFirst) {
    select(QStringLiteral("Jana"));
    EXPECT_EQ(withModals([&] { management->mnuBlockContact(); }, {yes()}), 1);
    EXPECT_TRUE(changes().contains(QStringLiteral("client\tSetBlocked\tjana.novakova\t1")))
        << changes().join('\n').toStdString();
    // The blocked contact left the view; a neighbour is selected, not nothing.
    ASSERT_GE(lstContact.currentRow(), 0);
    EXPECT_FALSE(lstContact.currentItem()->text().startsWith(QStringLiteral("Jana")));

    select(QStringLiteral("Petr"));
    const int rows = lstContact.count();
    EXPECT_EQ(withModals([&] { management->mnuRemoveContact(); }, {yes()}), 1);
    EXPECT_TRUE(changes().filter(QStringLiteral("GroupRemoveUser")).size() >= 1);
    // Right after the removal the number of rows is unchanged.
    EXPECT_EQ(lstContact.count(), rows);

    // With the list hidden, both commands do nothing: no dialog opens, so withModals returns 0,
    // and no call reaches the client.
    lstContact.hide();
    const QStringList before = changes();
    EXPECT_EQ(withModals([&] { management->mnuBlockContact(); }, {yes()}), 0);
    EXPECT_EQ(withModals([&] { management->mnuRemoveContact(); }, {yes()}), 0);
    EXPECT_EQ(changes(), before);
}

// Unblocking the only blocked contact switches the view back to all contacts; unblocking
// one of several leaves it.
TEST_F(ContactManagementTest, UnblockingTheLastBlockedContactShowsAllContacts) {
    list->chooseFilter(4);
    ASSERT_TRUE(filters[3].isChecked());
    // Unlocking the only blocked contact moves the checked filter from 4 back to 1.
    management->Command_Unlock(QStringLiteral("eva.blokovana"));
    EXPECT_TRUE(filters[0].isChecked());
    EXPECT_TRUE(changes().contains(QStringLiteral("client\tSetBlocked\teva.blokovana\t0")));

    // Two blocked: the view stays.
    list->FillUsersList();
    for (const char* handle : {"jana.novakova", "petr.svoboda"}) {
        client->UserByHandle(QString::fromLatin1(handle))->SetBlocked(true);
    }
    list->FillUsersList();
    // With two blocked contacts, unlocking one leaves another blocked, so filter 4 stays checked.
    ASSERT_EQ(blockedCount(), 2);
    list->chooseFilter(4);
    management->Command_Unlock(QStringLiteral("jana.novakova"));
    EXPECT_TRUE(filters[3].isChecked());
}

// Refusing a request blocks and unblocks the user and remembers them, so their pending
// request is not announced again; the other answers reach the client.
TEST_F(ContactManagementTest, AuthorisationAnswers) {
    // actionChosen is called directly with an action and a handle, the two values the list's
    // signal carries.
    management->actionChosen(contacts::ContactList::Action::Refuse,
                             QStringLiteral("dana.cekajici"));
    EXPECT_EQ(management->lastRefusedHandle(), QStringLiteral("dana.cekajici"));
    management->actionChosen(contacts::ContactList::Action::Authorise,
                             QStringLiteral("dana.cekajici"));
    management->actionChosen(contacts::ContactList::Action::RequestAuthorisation,
                             QStringLiteral("jana.novakova"));
    // Refuse gives SetBlocked 1 and then 0 for the same user, and the Authorise and request calls
    // follow in the order they were made.
    EXPECT_EQ(changes(),
              (QStringList{QStringLiteral("client\tSetBlocked\tdana.cekajici\t1"),
                           QStringLiteral("client\tSetBlocked\tdana.cekajici\t0"),
                           QStringLiteral("client\tSetAuthorized\tdana.cekajici\t1"),
                           QStringLiteral("client\tOpenAuthorizationDialog\tjana.novakova")}));
}

// The selected contact's details: its handle, the name shown and its status code.
TEST_F(ContactManagementTest, PropertiesOfTheSelectedContact) {
    list->chooseFilter(4);
    select(QStringLiteral("Eva"));
    // The callback gets the handle, the name shown and the record's status, which is 110 for the
    // blocked contact.
    management->mnuContactProperties();
    EXPECT_EQ(details, QStringList{QStringLiteral("eva.blokovana|Eva Blokovaná|110")});
}

}  // namespace
