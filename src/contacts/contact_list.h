#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "contacts/contact_record.h"
#include "contacts/handle_index.h"

class QAction;
class QEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;
namespace app {
class cSetting;
}
namespace speech {
struct CommonPreferences;
}

namespace skype {
class Client;
}
namespace speech {
class ReaderBridge;
}

namespace contacts {

// The heading of the contact view.
inline const QString kContactsHeading = QStringLiteral("Kontakty:");

// Ticks the View menu's filter item `n` (1..4) alone; `filters` may hold null items.
void tickContactFilter(const std::array<QAction*, 4>& filters, int n);

// The contact list: gathers the client's contacts into records, orders and filters them
// for the view chosen in the View menu, fills the list box, keeps its selection, says what
// is selected and offers each contact's actions in the spoken action menu.
class ContactList : public QObject {
    Q_OBJECT
  public:
    // The main window's controls the list reads and writes.
    struct Widgets {
        QWidget* window = nullptr;
        QListWidget* lstContact = nullptr;
        QLineEdit* txtAddress = nullptr;
        QLabel* Label1 = nullptr;
        // "Všechny kontakty", "Pouze online kontakty", "Kontakty s novými zprávami",
        // "Pouze blokované kontakty"
        std::array<QAction*, 4> filters{};
    };

    struct Deps {
        std::function<skype::Client*()> client;  // null while there is none
        speech::ReaderBridge& reader;
        app::cSetting& settings;
        const speech::CommonPreferences& preferences;
        // The open conversations with their states; none until conversations exist.
        std::function<std::vector<ConversationMark>()> conversations;
        // Shows the contact view (the list under its heading, the conversation panels
        // hidden).
        std::function<void()> showContactView;
        // The list received the focus from the user.
        std::function<void()> focused;
    };

    static constexpr int kFilterNewMessagesItem = 3;

    // What the per-contact action menu can ask for.
    enum class Action {
        Call,
        NewMessage,   // and focus the sent text
        OpenHistory,  // new message, focus the received text
        SendFile,
        Authorise,
        Refuse,
        RequestAuthorisation,
        Unblock,
    };
    Q_ENUM(Action)

    ContactList(Widgets widgets, Deps deps, QObject* parent = nullptr);

    void FillUsersList();
    void RefreshKeepingSelection();
    void Command_ApplyContactFilter(bool bDoSelection);
    QString GetContactItemString();
    void AnnounceSelectedContact();
    void Commmad_ShowContacts();
    // The filter item `n` (1..4) of the View menu was chosen.
    void chooseFilter(int n);
    // A click on the list: a click that changed the selection was announced with it.
    void lstContact_Click();
    // Enter or a double click on the list.
    void lstContact_DblClick();
    // The list received the focus.
    void lstContact_GotFocus();
    // What the list says when the window comes back with the focus in it: a list left
    // without selection by a background refresh first selects again the contact it had.
    QString activationText();

    const ContactRecords& allContacts() const { return AllContacts; }
    const ContactRecords& shownContacts() const { return ShownContacts; }
    // The record of list row `row`; null outside the list.
    const ContactRecord* shownRecord(int row) const;
    // The Skype name of the selected contact; empty when none is selected.
    QString selectedHandle() const;
    // The per-contact action menu while it is open (tests answer it), else null.
    QWidget* actionMenu() const { return actionMenu_; }

    // A refresh while the window is away: the list is filled without being shown or
    // selected in, and the selection is remembered for when the window comes back.
    void setBackgroundRefresh(bool background) { BackgroundRefresh = background; }
    // The action menu was opened: the list's next focus is not announced.
    bool skipsFocusAnnouncement() const { return SkipFocusAnnouncement; }

  signals:
    // The user chose an action for the contact with `handle` in its action menu.
    void actionChosen(ContactList::Action action, const QString& handle);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showContactView();
    void selectRow(int row);
    void updateCountLabel();
    int runActionMenu(const QString& spec);

    Widgets w_;
    Deps deps_;
    int rowAtPress_ = -1;  // the selected row when the mouse button went down
    ContactRecords AllContacts;
    ContactRecords ShownContacts;
    QWidget* actionMenu_ = nullptr;
    size_t lastGathered_ = 0;
    contacts::HandleIndex byHandle_;
    QStringList shownItems_;  // the texts last given to the list, row by row
    QString ReselectContact;  // the text a background refresh could not select again
    bool BackgroundRefresh = false;
    bool SuppressAnnouncement = false;  // the next selection change is the program's own
    bool SkipFocusAnnouncement = false;
};

}  // namespace contacts
