#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "contacts/contact_list.h"

class QListWidget;
class QWidget;

namespace dialogs {
struct DialogValues;
}
namespace skype {
class Client;
}
namespace speech {
class ReaderBridge;
struct CommonPreferences;
}  // namespace speech

namespace contacts {

// Managing the contact list in the client: search and add, authorise, refuse, ask for
// authorisation, block, unblock, remove, rename, and the selected contact's details. The
// client keeps every contact; the list follows it at its next refresh.
class ContactManagement : public QObject {
    Q_OBJECT
  public:
    struct Deps {
        std::function<skype::Client*()> client;  // null while there is none
        speech::ReaderBridge& reader;
        const speech::CommonPreferences& preferences;
        dialogs::DialogValues& values;
        ContactList& list;
        QListWidget& lstContact;
        QWidget& window;  // the dialogs' parent
        // The details window of one user: handle, the name to show, the contact's status
        // code (1000 for a user who is not a contact).
        std::function<void(const QString& handle, const QString& name, int code)> showDetails;
    };

    static constexpr int kRenameUserData = 2118;
    static constexpr int kNotAContact = 1000;

    explicit ContactManagement(Deps deps, QObject* parent = nullptr);

    void mnuAddContact();
    void mnuBlockContact();
    void mnuRemoveContact();
    void mnuRenameContact();
    void mnuContactProperties();

    void Command_AddToContacts(const QString& sHandle);
    void Command_RemContacts(const QString& sHandle);
    void Command_SendAuthRequest(const QString& sHandle);
    void Command_Unlock(const QString& sHandle);

    // The contact's action menu chose one of the management answers.
    void actionChosen(ContactList::Action action, const QString& handle);

    // The user last refused: the next authorisation request from them is not announced.
    const QString& lastRefusedHandle() const { return LastRefusedHandle; }
    void clearLastRefusedHandle() { LastRefusedHandle.clear(); }

  private:
    const ContactRecord* selectedRecord() const;
    // Asks "Ano"/"Ne" with `question`; true for "Ano".
    bool confirm(const QString& question);
    // Shows the text-entry dialog; the entered text, empty when cancelled or empty.
    QString askText(const QString& caption, const QString& current, int userData);
    void selectContactNamed(const QString& text);

    Deps deps_;
    QString LastRefusedHandle;
};

}  // namespace contacts
