/*
 * Carries out the contact-management commands against the client. Each menu command takes the
 * list's selected record, asks the user through the spoken dialogs, then changes that user or its
 * groups in the client, with every client call wrapped in step. After blocking or renaming, the
 * list is refreshed keeping its selection, and a row is then set with the list's signals blocked,
 * so no announcement follows. The action menu's answers reach the Command_ methods through
 * actionChosen. Dialog answers come back through the shared DialogValues: EnterText and
 * EnterResult from text entry, ChosenFoundIndex from the search results.
 */
#include "contacts/contact_management.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "app/program_caption.h"
#include "dialogs/dialog_values.h"
#include "dialogs/frm_enter.h"
#include "dialogs/frm_found_contact.h"
#include "dialogs/show_dialog.h"
#include "platform/debug_output.h"
#include "platform/step.h"
#include "platform/window_marks.h"
#include "skype/client.h"

namespace contacts {

namespace {

using platform::step;

// A search result as the results list shows it: the full name with the city and the
// country, or the handle when all three are empty.
QString foundItemText(const skype::User& user) {
    // The strings start empty, so a property whose step fails adds nothing; for example FullName
    // "Jan Novák", City empty and Country "CZ" give "Jan Novák, CZ".
    QString fullName;
    QString city;
    QString country;
    QString handle;
    step([&] { fullName = user.Property(QStringLiteral("FullName")).toString(); });
    step([&] { city = user.Property(QStringLiteral("City")).toString(); });
    step([&] { country = user.Property(QStringLiteral("Country")).toString(); });
    QString text = fullName;
    if (!city.isEmpty()) {
        text += QStringLiteral(", ") + city;
    }
    if (!country.isEmpty()) {
        text += QStringLiteral(", ") + country;
    }
    // Only when name, city and country are all empty does the handle stand in.
    if (text.isEmpty()) {
        step([&] { text = user.Handle(); });
    }
    return text;
}

}  // namespace

ContactManagement::ContactManagement(Deps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)) {}

void ContactManagement::mnuAddContact() {
    const QString text =
        askText(QStringLiteral("Přidat kontakt, zadejte jméno Skype"), QString(), 0);
    // The client is fetched after the dialog closes, and nothing is searched when the entry is
    // empty or there is no client.
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (text.isEmpty() || !client) {
        return;
    }
    platform::OutputDebugString(QStringLiteral("FindUsers: ") + text);
    skype::UserCollection found;
    // A failed step or an empty result both end here, with the chosen index reset so an earlier
    // choice is not acted on.
    if (!step([&] { found = client->FindUsers(text); }) || found.Count() < 1) {
        platform::OutputDebugString(QStringLiteral("FindUsers: nothing found"));
        deps_.values.ChosenFoundIndex = 0;
        return;
    }
    platform::OutputDebugString(QStringLiteral("FindUsers: found ") +
                                QString::number(found.Count()));
    deps_.values.ChosenFoundIndex = 0;
    {
        // The dialog lives in its own block, so it is destroyed before its chosen index is read;
        // its details callback passes kNotAContact because a found user is not yet a contact.
        dialogs::frmFoundContact results(
            deps_.reader, deps_.preferences, deps_.values,
            [this](const QString& handle) {
                if (deps_.showDetails) {
                    deps_.showDetails(handle, QString(), kNotAContact);
                }
            },
            &deps_.window);
        for (const skype::UserPtr& user : found) {
            QString handle;
            step([&] { handle = user->Handle(); });
            results.AddToList(foundItemText(*user), handle);
        }
        results.exec();
    }
    const int chosen = deps_.values.ChosenFoundIndex;
    // An index of 0 means nothing was chosen; a positive index is passed to Item as it stands, and
    // that user's BuddyStatus is set to 2.
    if (chosen > 0) {
        step([&] { found.Item(chosen)->SetProperty(QStringLiteral("BuddyStatus"), 2); });
    }
}

void ContactManagement::mnuBlockContact() {
    const ContactRecord* record = selectedRecord();
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    // Blocking needs the list visible, a selected record with a handle, and a client.
    if (!deps_.lstContact.isVisible() || !record || !client) {
        return;
    }
    // Handle and row are copied before the modal question, since a refresh during it may rebuild
    // the records that `record` points into.
    const QString handle = record->Handle;
    const int row = deps_.lstContact.currentRow();
    if (!confirm(QStringLiteral("Blokovat kontakt: ") + record->Text + QStringLiteral("?"))) {
        return;
    }
    step([&] {
        if (const skype::UserPtr user = client->UserByHandle(handle)) {
            user->SetBlocked(true);
        }
    });
    step([&] { deps_.list.RefreshKeepingSelection(); });
    // The blocked contact left the view: its neighbour takes its place, so the window's
    // return names a contact rather than nothing.
    const int count = deps_.lstContact.count();
    // Example: blocking row 4 of five leaves four rows and no selection, so qMin(4, 3) selects row
    // 3, the new last row.
    if (deps_.lstContact.currentRow() < 0 && count > 0) {
        const QSignalBlocker quiet(&deps_.lstContact);
        deps_.lstContact.setCurrentRow(qMin(row, count - 1));
    }
}

void ContactManagement::mnuRemoveContact() {
    const ContactRecord* record = selectedRecord();
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (!deps_.lstContact.isVisible() || !record || !client) {
        return;
    }
    const QString handle = record->Handle;
    if (!confirm(QStringLiteral("Odebrat ze seznamu kontakt: ") + record->Text +
                 QStringLiteral("?"))) {
        return;
    }
    // The handle is removed from every group in the client's group list; the list is not refreshed
    // here.
    skype::GroupCollection groups;
    step([&] { groups = client->GroupList(); });
    for (const skype::GroupPtr& group : groups) {
        step([&] { group->GroupRemoveUser(handle); });
    }
}

void ContactManagement::mnuRenameContact() {
    const ContactRecord* record = selectedRecord();
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (!record || !client) {
        return;
    }
    const QString handle = record->Handle;
    // The current name is prefilled, and kRenameUserData is set as the dialog window's user data.
    const QString text =
        askText(QStringLiteral("Přejmenovat kontakt"), record->Text, kRenameUserData);
    if (text.isEmpty()) {
        return;
    }
    skype::GroupCollection groups;
    step([&] { groups = client->GroupList(); });
    // Every membership of the handle in every group gets the new DisplayName, so a contact in two
    // groups is renamed twice.
    for (const skype::GroupPtr& group : groups) {
        skype::UserCollection members;
        step([&] { members = group->Users(); });
        for (const skype::UserPtr& member : members) {
            step([&] {
                if (member->Handle() == handle) {
                    member->SetProperty(QStringLiteral("DisplayName"), text);
                }
            });
        }
    }
    step([&] { deps_.list.RefreshKeepingSelection(); });
    // Runs after the refresh so it searches the new rows; it matches the entered text against each
    // row's Text.
    selectContactNamed(text);
}

void ContactManagement::mnuContactProperties() {
    const ContactRecord* record = selectedRecord();
    if (!record || !deps_.showDetails) {
        return;
    }
    const ContactRecord copy = *record;  // the details window may refresh the list
    deps_.showDetails(copy.Handle, copy.Text, copy.Status);
}

void ContactManagement::Command_AddToContacts(const QString& sHandle) {
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (!client) {
        return;
    }
    step([&] {
        if (const skype::UserPtr user = client->UserByHandle(sHandle)) {
            user->SetAuthorized(true);
        }
    });
}

void ContactManagement::Command_RemContacts(const QString& sHandle) {
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    skype::UserPtr user;
    if (client) {
        step([&] { user = client->UserByHandle(sHandle); });
    }
    if (user) {
        step([&] { user->SetBlocked(true); });
        // The handle is remembered even when there is no client or no such user.
        step([&] { user->SetBlocked(false); });
    }
    LastRefusedHandle = sHandle;
}

void ContactManagement::Command_SendAuthRequest(const QString& sHandle) {
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (client) {
        step([&] { client->ClientApp()->OpenAuthorizationDialog(sHandle); });
    }
}

void ContactManagement::Command_Unlock(const QString& sHandle) {
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (!client) {
        return;
    }
    // Counts the blocked records in the whole list before unblocking; with at most one, no blocked
    // contact is left, so the view goes back to filter 1 after pending events are processed.
    int blockedBefore = 0;
    for (const ContactRecord& record : deps_.list.allContacts()) {
        blockedBefore += record.Status == kStatusBlocked;
    }
    step([&] {
        if (const skype::UserPtr user = client->UserByHandle(sHandle)) {
            user->SetBlocked(false);
        }
    });
    QCoreApplication::processEvents();
    if (blockedBefore <= 1) {
        deps_.list.chooseFilter(1);
    }
}

// Call, NewMessage, OpenHistory and SendFile fall through to default and are not handled here.
void ContactManagement::actionChosen(ContactList::Action action, const QString& handle) {
    switch (action) {
        case ContactList::Action::Authorise:
            Command_AddToContacts(handle);
            return;
        case ContactList::Action::Refuse:
            Command_RemContacts(handle);
            return;
        case ContactList::Action::RequestAuthorisation:
            Command_SendAuthRequest(handle);
            return;
        case ContactList::Action::Unblock:
            Command_Unlock(handle);
            return;
        default:
            return;
    }
}

const ContactRecord* ContactManagement::selectedRecord() const {
    const ContactRecord* record = deps_.list.shownRecord(deps_.lstContact.currentRow());
    // shownRecord gives null for row -1, and a record with an empty handle also counts as no
    // selection.
    return record && !record->Handle.isEmpty() ? record : nullptr;
}

bool ContactManagement::confirm(const QString& question) {
    // The dialog receives the question and the program caption joined by "|"; if the step fails,
    // answer stays 0 and the result is false.
    QString spec = question + QStringLiteral("|") + app::kCaption;
    qint32 answer = 0;
    step([&] {
        answer = dialogs::ShowDialog(deps_.reader, deps_.preferences, dialogs::kQuestion, spec,
                                     &deps_.window);
    });
    return answer == 1;
}

QString ContactManagement::askText(const QString& caption, const QString& current, int userData) {
    dialogs::DialogValues& values = deps_.values;
    // EnterText is cleared first so the text returned comes only from this dialog.
    values.EnterText.clear();
    {
        dialogs::frmEnter dialog(deps_.reader, deps_.preferences, values, &deps_.window);
        dialog.setWindowTitle(caption);
        if (!current.isEmpty()) {
            // The prefill goes into the child edit box named Text1; without one the box simply
            // starts empty.
            if (auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"))) {
                box->setText(current);
            }
        }
        if (userData != 0) {
            // A userData of 0 sets no window user data.
            platform::setWindowUserData(&dialog, userData);
        }
        dialog.exec();
    }
    // Any result other than 1 gives an empty string, the same as an empty entry, so callers treat
    // both as cancelled.
    return values.EnterResult == 1 ? values.EnterText : QString();
}

void ContactManagement::selectContactNamed(const QString& text) {
    // When several rows share the text, the first one found is selected.
    for (int row = 0; row < deps_.lstContact.count(); ++row) {
        const ContactRecord* record = deps_.list.shownRecord(row);
        if (record && record->Text == text) {
            // Quietly: the window's return names the renamed contact.
            const QSignalBlocker quiet(&deps_.lstContact);
            deps_.lstContact.setCurrentRow(row);
            return;
        }
    }
}

}  // namespace contacts
