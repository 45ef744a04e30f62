#include "presence/presence.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "app/csetting.h"
#include "contacts/contact_list.h"
#include "skype/sim/scenario.h"
#include "skype/sim/sim_client.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/contact_list_controls.h"
#include "support/qt_printers.h"
#include "support/recording_reader.h"

namespace {

constexpr char kScenario[] = R"({
  "me": { "handle": "karel.dvorak", "fullName": "Karel Dvořák", "status": 1 },
  "users": [ { "handle": "jana.novakova", "fullName": "Jana Nováková", "status": 1 },
             { "handle": "petr.svoboda", "fullName": "Petr Svoboda", "status": 1 },
             { "handle": "eva.blokovana", "fullName": "Eva Blokovaná", "relation": "blocked" } ]
})";

// The contact list follows what changes in the client: the simulated client reports every
// change of a user's standing with an online-status event, as the real one does.
class PresenceTest : public ::testing::Test, protected ContactListControls {
  protected:
    PresenceTest()
        : bridge(speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}}) {
        bridge.setReader(std::make_unique<RecordingReader>());
        settings.setShowContactsFilter(1);
        client.setDelayScale(0.0);
        client.AttachClient(8, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.GroupList().Count() > 0; }, 2000));
        list = std::make_unique<contacts::ContactList>(
            widgets(),
            contacts::ContactList::Deps{
                [this] { return &client; }, bridge, settings, preferences, {}, [] {}, [] {}});
        QObject::connect(&client, &skype::Client::OnlineStatus, &presence,
                         &presence::Presence::OnlineStatus);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        list->FillUsersList();
    }

    QStringList items() const {
        QStringList texts;
        for (int i = 0; i < lstContact.count(); ++i) {
            texts << lstContact.item(i)->text();
        }
        return texts;
    }

    speech::ReaderBridge bridge;
    app::cSetting settings{app::cSetting::Hooks{}};
    speech::CommonPreferences preferences;
    skype::sim::SimClient client{skype::sim::parseScenario(kScenario, QStringLiteral("test")),
                                 nullptr};
    std::unique_ptr<contacts::ContactList> list;
    presence::Presence presence{presence::Presence::Deps{[this] { return list.get(); }, window}};
};

// Blocking and unblocking in the client show in the list at once; the user in the list
// keeps the contact they had selected.
TEST_F(PresenceTest, TheListFollowsTheClient) {
    ASSERT_EQ(items(),
              (QStringList{QStringLiteral("Jana Nováková"), QStringLiteral("Petr Svoboda")}));
    lstContact.setFocus();
    lstContact.setCurrentRow(1);
    client.UserByHandle(QStringLiteral("jana.novakova"))->SetBlocked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return items().size() == 1; }, 1000))
        << items().join(u'|').toStdString();
    EXPECT_EQ(lstContact.currentItem()->text(), QStringLiteral("Petr Svoboda"));

    client.UserByHandle(QStringLiteral("eva.blokovana"))->SetBlocked(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return items().size() == 2; }, 1000))
        << items().join(u'|').toStdString();
    EXPECT_TRUE(items().contains(QStringLiteral("Eva Blokovaná")))
        << items().join(u'|').toStdString();
    EXPECT_EQ(lstContact.currentItem()->text(), QStringLiteral("Petr Svoboda"));
}

}  // namespace
