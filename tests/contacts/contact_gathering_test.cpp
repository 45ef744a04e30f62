/*
 * Checks how the contact list merges one user met in several of the client's groups. A fake group
 * client serves a single user in a chosen sequence of groups, and the list is refilled under view
 * filters 1, 2 and 4. Each case then checks the status gathered for the record and which filters
 * list the user. The reader bridge, settings, preferences and widgets are built once and shared by
 * every case, while the client and the list are rebuilt for each case.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWidget>
#include <memory>

#include "app/csetting.h"
#include "contacts/contact_list.h"
#include "contacts/group_client.h"
#include "speech/common_preferences.h"
#include "speech/reader/reader_bridge.h"
#include "support/recording_reader.h"

namespace {

using contacts::fakes::GroupClient;

// One user met in several of the client's groups: the first group read makes the record,
// and a later group of type 6 or 10 overrides its status.
TEST(ContactGatheringTest, SpecialGroupsOverrideInTheClientsOrder) {
    // The bridge gets no-op hooks and a recording reader, so the list can announce while filling
    // without a real screen reader.
    speech::ReaderBridge bridge(
        speech::ReaderBridge::Hooks{[](const QString&, const QString&) {}, [] {}});
    bridge.setReader(std::make_unique<RecordingReader>());
    app::cSetting settings{app::cSetting::Hooks{}};
    speech::CommonPreferences preferences;
    QWidget window;
    QListWidget lstContact;
    QLineEdit txtAddress;
    QLabel Label1;
    contacts::ContactList::Widgets widgets;
    widgets.window = &window;
    widgets.lstContact = &lstContact;
    widgets.txtAddress = &txtAddress;
    widgets.Label1 = &Label1;

    const QString jana = QStringLiteral("jana");
    const QString name = QStringLiteral("Jana Nováková");
    // groups pairs a group type with its members in the order the client reports them, and status
    // is the Status expected on the single merged record.
    struct Case {
        const char* what;
        QList<GroupClient::Membership> groups;
        qint32 status;
        QList<int> listedUnder;  // the view filters that list her
    };
    // The first two cases show that the order of types 2 and 10 does not matter: both end at 110
    // and are listed only under filter 4. With 8 before 2 the status stays 108, but with 2 before
    // 8 it stays 1 and the user is listed under filters 1 and 2. So a later type 8 does not
    // override the way 6 and 10 do.
    const Case cases[] = {
        {"friends, then blocked", {{2, {jana}}, {10, {jana}}}, 110, {4}},
        {"blocked, then friends", {{10, {jana}}, {2, {jana}}}, 110, {4}},
        {"awaiting first", {{8, {jana}}, {2, {jana}}}, 108, {1}},
        {"friends, then awaiting", {{2, {jana}}, {8, {jana}}}, 1, {1, 2}},
        {"a group that is not read comes first", {{1, {jana}}, {8, {jana}}}, 108, {1}},
        {"friends, then not sharing", {{3, {jana}}, {6, {jana}}}, 106, {1}},
        {"blocked, then not sharing: the later group wins", {{10, {jana}}, {6, {jana}}}, 106, {1}},
        {"awaiting, then blocked", {{8, {jana}}, {10, {jana}}}, 110, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh client and list for each case keep records from an earlier case out of
        // allContacts, which must hold exactly one record.
        GroupClient client({{jana, name, 1}}, c.groups);
        contacts::ContactList list(widgets,
                                   contacts::ContactList::Deps{[&client] { return &client; },
                                                               bridge,
                                                               settings,
                                                               preferences,
                                                               {},
                                                               nullptr,
                                                               nullptr});
        QList<int> listedUnder;
        // The setting is changed before each fill so that each pass shows one filter's view; an
        // exact match on the full name records that the user was listed.
        for (int filter : {1, 2, 4}) {
            settings.setShowContactsFilter(filter);
            list.FillUsersList();
            if (!lstContact.findItems(name, Qt::MatchExactly).isEmpty()) {
                listedUnder << filter;
            }
        }
        // ASSERT ends the case if merging produced more or fewer records than one, so front()
        // below is never read on an empty list.
        ASSERT_EQ(list.allContacts().size(), 1u);
        EXPECT_EQ(list.allContacts().front().Status, c.status);
        EXPECT_EQ(listedUnder, c.listedUnder);
    }
}

}  // namespace
