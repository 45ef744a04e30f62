/*
 * Fills and filters the contact list widget from the client's contact groups, and speaks what is
 * selected. FillUsersList gathers members of the chosen group types into AllContacts, one record
 * per handle. Command_ApplyContactFilter then orders and filters those records into ShownContacts
 * and writes the item texts, so that row n of the widget is ShownContacts[n]. The program's own
 * selection goes through selectRow with signals blocked. The user's moves, clicks and focus reach
 * AnnounceSelectedContact or lstContact_GotFocus, which speak the contact through the reader.
 * SuppressAnnouncement swallows one announcement and SkipFocusAnnouncement one focus announcement.
 * BackgroundRefresh stops a refresh from showing the view, and activationText later restores the
 * selection from ReselectContact.
 */
#include "contacts/contact_list.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "app/csetting.h"
#include "app/program_caption.h"
#include "contacts/contact_ordering.h"
#include "contacts/list_texts.h"
#include "dialogs/frm_action.h"
#include "platform/debug_output.h"
#include "platform/step.h"
#include "skype/client.h"
#include "speech/reader/reader_bridge.h"

namespace contacts {

namespace {

using platform::step;

// The client's group types whose members are gathered; 6, 8 and 10 mark special states.
bool isGatheredGroup(int type) {
    // Types 2 to 6 and 8 to 11 are gathered. Types 0, 1, 7 and anything above 11 are skipped.
    switch (type) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 8:
        case 9:
        case 10:
        case 11:
            return true;
        default:
            return false;
    }
}

constexpr int kGroupNoInformation = 6;
constexpr int kGroupAwaitsAuthorisation = 8;
constexpr int kGroupBlocked = 10;

const QString kCaption = QString::fromLatin1(app::kCaption);

// A new record for `user`, first met in a group of `groupType`. A value the client fails
// to give stays empty.
ContactRecord recordFor(const skype::User& user, const QString& handle, int groupType) {
    ContactRecord record;
    record.Handle = handle;
    // Full name first. A display name replaces it only when it is non-empty and different. The
    // handle is the last fallback, so with a non-empty handle the text is never empty.
    step([&] { record.Text = user.FullName(); });
    step([&] {
        const QString display = user.DisplayName();
        if (!display.isEmpty() && display != record.Text) {
            record.Text = display;
        }
    });
    if (record.Text.isEmpty()) {
        record.Text = record.Handle;
    }
    // Members first met in group type 6, 8 or 10 get 100 plus the type (for example 108 for type
    // 8) instead of the client's online status.
    if (groupType == kGroupNoInformation || groupType == kGroupAwaitsAuthorisation ||
        groupType == kGroupBlocked) {
        record.Status = 100 + groupType;
    } else {
        step([&] { record.Status = user.OnlineStatus(); });
    }
    return record;
}

}  // namespace

// Ticks only the action at index n - 1, so n counts from 1 and any n outside 1 to 4 clears all
// four. Null entries are skipped.
void tickContactFilter(const std::array<QAction*, 4>& filters, int n) {
    for (size_t i = 0; i < filters.size(); ++i) {
        if (filters.at(i)) {
            filters.at(i)->setChecked(static_cast<int>(i) + 1 == n);
        }
    }
}

ContactList::ContactList(Widgets widgets, Deps deps, QObject* parent)
    : QObject(parent), w_(widgets), deps_(std::move(deps)) {
    // The list itself reports focus changes with their reasons. Its viewport reports mouse
    // presses, which eventFilter records for lstContact_Click.
    w_.lstContact->installEventFilter(this);
    // Reached only by moves not made through selectRow, which blocks signals. Row -1 (a cleared
    // list) announces nothing.
    connect(w_.lstContact, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) {
            AnnounceSelectedContact();
        }
    });
    w_.lstContact->viewport()->installEventFilter(this);
    connect(w_.lstContact, &QListWidget::itemClicked, this, [this] { lstContact_Click(); });
    connect(w_.lstContact, &QListWidget::itemDoubleClicked, this,
            [this] { lstContact_DblClick(); });
    // Action i triggers chooseFilter(i + 1), the same numbering tickContactFilter uses.
    for (size_t i = 0; i < w_.filters.size(); ++i) {
        if (QAction* filter = w_.filters.at(i)) {
            connect(filter, &QAction::triggered, this,
                    [this, i] { chooseFilter(static_cast<int>(i) + 1); });
        }
    }
}

void ContactList::FillUsersList() {
    AllContacts.clear();
    // Reserves room for as many records as the last gather found.
    AllContacts.reserve(lastGathered_);
    ShownContacts.clear();
    // A background refresh leaves the view and heading as they are.
    if (!BackgroundRefresh) {
        w_.lstContact->show();
        w_.txtAddress->setText(kContactsHeading);
    }
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    if (client) {
        // One lookup per group member, not a search of AllContacts.
        byHandle_.reset(lastGathered_);
        skype::GroupCollection groups;
        step([&] { groups = client->ContactGroups(); });
        for (const skype::GroupPtr& group : groups) {
            int type = 0;
            // Null groups, groups whose type cannot be read and groups of other types are all
            // skipped.
            if (!group || !step([&] { type = group->type(); }) || !isGatheredGroup(type)) {
                continue;
            }
            skype::UserCollection users;
            step([&] { users = group->Users(); });
            for (const skype::UserPtr& user : users) {
                if (!user) {
                    continue;
                }
                QString handle;
                step([&] { handle = user->Handle(); });
                if (handle.isEmpty()) {
                    continue;  // a user the client cannot name cannot be acted on either
                }
                // A handle already gathered keeps its first record. Only the no-information and
                // blocked groups overwrite its status, so a contact who is also blocked shows as
                // blocked.
                const qsizetype found = byHandle_.find(AllContacts, handle);
                if (found >= 0) {
                    ContactRecord& record = AllContacts.at(static_cast<size_t>(found));
                    if (type == kGroupNoInformation) {
                        record.Status = kStatusNoInformation;
                    } else if (type == kGroupBlocked) {
                        record.Status = kStatusBlocked;
                    }
                    continue;
                }
                AllContacts.push_back(recordFor(*user, handle, type));
                // Indexed right after the push, so a later group's copy of the same handle finds
                // this record.
                byHandle_.insert(AllContacts, AllContacts.size() - 1);
            }
        }
        // Updated only when there is a client. Without one the lists stay empty and the filter
        // runs on nothing.
        lastGathered_ = AllContacts.size();
    }
    // false: the filter neither selects nor announces, and the selection and focus are handled
    // just below.
    Command_ApplyContactFilter(false);
    // During a RefreshKeepingSelection this is skipped, so the old row can be restored instead of
    // jumping to row 0.
    if (!SuppressAnnouncement) {
        w_.lstContact->setFocus();
        if (w_.lstContact->count() > 0 && w_.lstContact->currentRow() < 0) {
            selectRow(0);
        }
    }
    updateCountLabel();
}

void ContactList::RefreshKeepingSelection() {
    // The remembered text includes any " (nové zprávy)" suffix, and matching below is by that full
    // item text.
    const QListWidgetItem* current = w_.lstContact->currentItem();
    const QString remembered = current ? current->text() : QString();
    SuppressAnnouncement = true;
    FillUsersList();
    if (!BackgroundRefresh) {
        // The texts just given to the list: searching them spares a conversion per row.
        const qsizetype found = shownItems_.indexOf(remembered);
        const int i = static_cast<int>(found);
        if (found >= 0 && i < w_.lstContact->count() &&
            w_.lstContact->item(i)->text() == remembered) {
            platform::OutputDebugString(
                QStringLiteral("SkypeEvent : lstContact.ListIndex = %1").arg(i));
            selectRow(i);
        }
    } else {
        // Kept for activationText, which selects this text once the list has no current item.
        ReselectContact = remembered;
    }
    // The refresh itself announces nothing; the user's next move is announced again.
    SuppressAnnouncement = false;
}

void ContactList::Command_ApplyContactFilter(bool bDoSelection) {
    if (!BackgroundRefresh) {
        showContactView();
    }
    if (w_.window) {
        w_.window->setWindowTitle(kCaption);
    }
    // Blocks the list's signals while items change, so rewriting the list announces nothing.
    const QSignalBlocker quiet(w_.lstContact);
    std::vector<ConversationMark> marks;
    if (deps_.conversations) {
        step([&] { marks = deps_.conversations(); });
    }
    // Index 2 is the new-messages filter action, and an absent action counts as unticked.
    const bool newMessagesTicked = w_.filters.at(2) && w_.filters.at(2)->isChecked();
    contacts::OrderAndFilterContacts(AllContacts, ShownContacts, false, newMessagesTicked,
                                     deps_.settings.ShowContactsFilter(), marks);
    // Records that get no item leave the shown list too, so row n stays record n.
    QStringList items;
    items.reserve(static_cast<qsizetype>(ShownContacts.size()));
    // Empty texts and conversation states other than 0, 1 and 2 drop the record, and state 1 gets
    // a suffix. Example: states 0, 3, 1 for A, B, C give the items "A" and "C (nové zprávy)", with
    // ShownContacts A, C.
    std::erase_if(ShownContacts, [&](const ContactRecord& record) {
        if (record.Text.isEmpty()) {
            return true;
        }
        if (record.ConversationState == 0 || record.ConversationState == 2) {
            items << record.Text;
        } else if (record.ConversationState == 1) {
            items << record.Text + QStringLiteral(" (nové zprávy)");
        } else {
            return true;
        }
        return false;
    });
    // Receives the previous texts as well as the new ones, before shownItems_ is replaced.
    contacts::setListTexts(*w_.lstContact, shownItems_, items);
    shownItems_ = std::move(items);
    // Callers passing false do their own selection, label and announcement.
    if (!bDoSelection) {
        return;
    }
    if (w_.lstContact->count() > 0 && w_.lstContact->currentRow() < 0) {
        selectRow(0);
    }
    // Also for an empty view: the label must not keep the status of a contact now gone.
    updateCountLabel();
    w_.lstContact->setFocus();
    AnnounceSelectedContact();
}

// Empty when the row has no shown record or no handle. Only the item text when the user cannot be
// looked up.
QString ContactList::GetContactItemString() {
    const int row = w_.lstContact->currentRow();
    const ContactRecord* record = shownRecord(row);
    if (!record || record->Handle.isEmpty() || row >= w_.lstContact->count()) {
        return {};
    }
    const QString itemText = w_.lstContact->item(row)->text();
    skype::Client* client = deps_.client ? deps_.client() : nullptr;
    skype::UserPtr user;
    if (client) {
        step([&] { user = client->UserByHandle(record->Handle); });
    }
    if (!user) {
        return itemText;
    }
    QString status;
    // Status words with a leading space. If the read fails they stay empty, and only the space is
    // added.
    step([&] { status = client->Converter()->StatusText(user->OnlineStatus()); });
    status = spokenStatusWords(status);
    status.prepend(QLatin1Char(' '));
    QString mood;
    step([&] { mood = user->MoodText(); });
    // Codes above 100 (set by FillUsersList for special groups) replace the client's words
    // whenever specialStatusText has text for them.
    if (record->Status > 100) {
        const QString special = specialStatusText(record->Status);
        if (!special.isEmpty()) {
            status = QLatin1Char(' ') + special;
        }
    }
    // The label shows "status - mood", while the returned text joins item, status and mood with
    // plain spaces.
    w_.Label1->setText(status + (mood.isEmpty() ? QString() : QStringLiteral(" - ")) + mood);
    return itemText + status + (mood.isEmpty() ? QString() : QLatin1Char(' ') + mood);
}

void ContactList::AnnounceSelectedContact() {
    // A pending suppression is used up here, silencing exactly one announcement.
    if (SuppressAnnouncement) {
        SuppressAnnouncement = false;
        return;
    }
    const QString value =
        w_.lstContact->count() > 0 ? GetContactItemString() : QStringLiteral("prázdný seznam");
    deps_.reader.ReaderFocusVoice(QString(), value, w_.lstContact, w_.window,
                                  speech::kRoleContactList, false, false, 0);
}

void ContactList::Commmad_ShowContacts() {
    // When an announcement is being held back, the list is refreshed first. The refresh clears
    // that hold, so the announcement below is spoken.
    if (SuppressAnnouncement) {
        RefreshKeepingSelection();
    }
    showContactView();
    if (w_.window) {
        w_.window->setWindowTitle(kCaption);
    }
    w_.lstContact->setFocus();
    AnnounceSelectedContact();
}

void ContactList::chooseFilter(int n) {
    // The new-messages filter is refused with a beep when no conversation is marked unread (state
    // 1).
    if (n == kFilterNewMessagesItem) {
        bool unread = false;
        if (deps_.conversations) {
            step([&] {
                for (const ConversationMark& mark : deps_.conversations()) {
                    unread = unread || mark.state == 1;
                }
            });
        }
        if (!unread) {
            QApplication::beep();
            // The click toggled the item; put its tick back as it was.
            w_.filters.at(2)->setChecked(deps_.settings.ShowContactsFilter() == n);
            return;
        }
    }
    tickContactFilter(w_.filters, n);
    // The choice is saved before the view is rebuilt, because Command_ApplyContactFilter reads
    // ShowContactsFilter.
    deps_.settings.setShowContactsFilter(n);
    Command_ApplyContactFilter(true);
}

void ContactList::lstContact_DblClick() {
    // Skips the next lstContact_GotFocus announcement, unless eventFilter clears the flag first
    // because focus came back with a window, popup or menu-bar reason.
    SkipFocusAnnouncement = true;
    const ContactRecord* record = shownRecord(w_.lstContact->currentRow());
    if (!record) {
        return;
    }
    // Copied now, so what is emitted does not depend on the record after the modal menu has run.
    const QString handle = record->Handle;
    struct Menu {
        QString spec;
        std::vector<Action> items;
    };
    Menu menu;
    // Chooses the menu by checks in order: any conversation state of 1 or more first, then
    // ordinary statuses up to 99, then the three special statuses. Any other status opens no menu.
    if (record->ConversationState >= 1) {
        menu = {QStringLiteral("Co dělat?;Volat;Poslat zprávu;Otevřít historii;Poslat soubor;Zpět"),
                {Action::Call, Action::NewMessage, Action::OpenHistory, Action::SendFile}};
    } else if (record->Status <= 99) {
        menu = {QStringLiteral("Co dělat?;Volat;Poslat zprávu;Poslat soubor;Zpět"),
                {Action::Call, Action::NewMessage, Action::SendFile}};
    } else if (record->Status == kStatusAwaitsAuthorisation) {
        menu = {QStringLiteral(
                    "Co dělat?;Volat;Poslat zprávu;Poslat soubor;Autorizovat;Zamítnout;Zpět"),
                {Action::Call, Action::NewMessage, Action::SendFile, Action::Authorise,
                 Action::Refuse}};
    } else if (record->Status == kStatusNoInformation) {
        menu = {
            QStringLiteral("Co dělat?;Volat;Poslat zprávu;Poslat soubor;Požádat o autorizaci;Zpět"),
            {Action::Call, Action::NewMessage, Action::SendFile, Action::RequestAuthorisation}};
    } else if (record->Status == kStatusBlocked) {
        menu = {QStringLiteral("Co dělat?;Odblokovat;Zpět"), {Action::Unblock}};
    } else {
        return;
    }
    const int choice = runActionMenu(menu.spec);
    // Values from 1 to the number of actions pick items[choice - 1]. Any other value emits
    // nothing.
    if (choice >= 1 && choice <= static_cast<int>(menu.items.size())) {
        emit actionChosen(menu.items.at(static_cast<size_t>(choice - 1)), handle);
    }
}

void ContactList::lstContact_GotFocus() {
    if (deps_.focused) {
        deps_.focused();
    }
    // A list with items but no current row gets row 0, selected quietly before it is spoken.
    if (w_.lstContact->count() > 0 && w_.lstContact->currentRow() < 0) {
        selectRow(0);
    }
    if (SkipFocusAnnouncement) {
        SkipFocusAnnouncement = false;
        return;
    }
    // Speaks only while the window is visible and the list has items.
    if (w_.window && w_.window->isVisible() && w_.lstContact->count() > 0) {
        deps_.reader.ReaderFocusVoice(QString(), GetContactItemString(), w_.lstContact, w_.window,
                                      speech::kRoleOfControl, true, true, 0);
    }
}

QString ContactList::selectedHandle() const {
    const ContactRecord* record = shownRecord(w_.lstContact->currentRow());
    return record ? record->Handle : QString();
}

const ContactRecord* ContactList::shownRecord(int row) const {
    // Guards every access to ShownContacts: a negative or out-of-range row gives null.
    if (row < 0 || static_cast<size_t>(row) >= ShownContacts.size()) {
        return nullptr;
    }
    return &ShownContacts.at(static_cast<size_t>(row));
}

void ContactList::lstContact_Click() {
    // Announces only a click that left the selection where it was. A click that moved it was
    // already announced through currentRowChanged.
    if (w_.lstContact->currentRow() == rowAtPress_) {
        AnnounceSelectedContact();
    }
}

bool ContactList::eventFilter(QObject* watched, QEvent* event) {
    // Records the row before the click changes it, for lstContact_Click to compare.
    if (watched == w_.lstContact->viewport() && event->type() == QEvent::MouseButtonPress) {
        rowAtPress_ = w_.lstContact->currentRow();
    }
    if (watched == w_.lstContact && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            reason == Qt::MenuBarFocusReason) {
            // The window or the list came back (after a menu or dialog): the window
            // announces itself.
            SkipFocusAnnouncement = false;
        } else {
            lstContact_GotFocus();
        }
    }
    // Never consumes the event, so the list still handles it itself.
    return QObject::eventFilter(watched, event);
}

void ContactList::showContactView() {
    if (deps_.showContactView) {
        deps_.showContactView();
    }
}

QString ContactList::activationText() {
    // Only when the list has items and none is current is the first item equal to ReselectContact
    // selected. The remembered text is then cleared whether or not it matched. Unlike selectRow,
    // this does not block signals, so currentRowChanged also announces the contact.
    if (w_.lstContact->count() > 0 && !w_.lstContact->currentItem()) {
        for (int row = 0; row < w_.lstContact->count(); ++row) {
            if (w_.lstContact->item(row)->text() == ReselectContact) {
                w_.lstContact->setCurrentRow(row);
                break;
            }
        }
        ReselectContact.clear();
    }
    return GetContactItemString();
}

// Selects `row` as the program does it: without announcing it.
void ContactList::selectRow(int row) {
    const QSignalBlocker quiet(w_.lstContact);
    w_.lstContact->setCurrentRow(row);
}

void ContactList::updateCountLabel() {
    // Counts the rows shown in the widget, not AllContacts.
    w_.Label1->setText(QStringLiteral("Kontaktů ") + QString::number(w_.lstContact->count()));
}

int ContactList::runActionMenu(const QString& spec) {
    dialogs::frmAction menu(deps_.reader, deps_.preferences, w_.window);
    // actionMenu_ points at this stack menu only while InitActions runs, and is cleared before the
    // menu goes out of scope.
    actionMenu_ = &menu;
    menu.InitActions(spec);
    actionMenu_ = nullptr;
    return menu.ActionChoice;
}

}  // namespace contacts
