#pragma once

#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <functional>

#include "dialogs/frm_properties.h"

class QWidget;
namespace skype {
class Client;
class Converter;
class User;
}  // namespace skype
namespace speech {
class ReaderBridge;
struct CommonPreferences;
}  // namespace speech

namespace contacts {

// The code of a user who is not a contact (a search result): the details have no status.
inline constexpr qint32 kNotAContact = 1000;

// What the client tells about one user, each value as the client's text; a value the client
// did not give is empty (the count 0).
struct UserProfile {
    QString FullName;
    QString MoodText;
    QString About;
    QString City;
    QString Province;
    QString Country;
    QString PhoneHome;
    QString PhoneMobile;
    QString PhoneOffice;
    QString Homepage;
    QString Birthday;  // "1.1.1900" when the user gave none
    QString Sex;       // "0" a man, "1" a woman
    QString Language;  // the language's English name
    qint64 NumberOfAuthBuddies = 0;
    // The client's words for the status code (codes up to 100 only).
    QString StatusWords;
};

// The details text: one fact per line, lines joined with CR LF. `name` is the name to show
// (the full name when empty), `code` the contact's status code or kNotAContact.
QString ComposeContactDetails(const UserProfile& profile, const QString& handle,
                              const QString& name, qint32 code);

// Reads the profile of `user`, each value on its own: one the client fails to give stays
// empty. The status words come from `converter` (may be null) for codes up to 100.
UserProfile ReadUserProfile(const skype::User& user, const skype::Converter* converter,
                            qint32 code);

// The window "Vlastnosti kontaktu": what the client knows about one user.
class ContactDetailsWindow {
  public:
    struct Deps {
        std::function<skype::Client*()> client;  // null while there is none
        speech::ReaderBridge& reader;
        const speech::CommonPreferences& preferences;
        QWidget* parent = nullptr;  // the window the details open over
    };

    explicit ContactDetailsWindow(Deps deps);
    ~ContactDetailsWindow();

    // Shows the details of the user `handle` modally and returns once the window is
    // closed. Shows nothing for an empty handle or a user the client does not give.
    void ContactDetails(const QString& handle, const QString& name, qint32 code);

    // The window while it is open, else null.
    dialogs::frmProperties* window() const { return open_; }

  private:
    void show(const QString& text);

    Deps deps_;
    QPointer<QWidget> parent_;  // may go while the window is open
    QPointer<dialogs::frmProperties> open_;
};

}  // namespace contacts
